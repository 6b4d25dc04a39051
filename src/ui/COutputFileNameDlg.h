#pragma once

#include <QDialog>

#include "settings/OutputSettings.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace sonvera {

// Template 160, "Output File Name Setting": whether outputs keep the source
// name or are named from the tags, and by which rule (or by a pattern), and whether they keep
// the folders of added folders, and what a run does when a file has an
// output's name. Every click is stored at once; the dialog
// itself saves nothing.
class COutputFileNameDlg : public QDialog {
    Q_OBJECT
public:
    explicit COutputFileNameDlg(OutputSettings &settings, QWidget *parent = nullptr);

private:
    void OnNamingClicked(int position);
    void OnRuleClicked(int position);
    void EnableRules(bool enable);
    // OK is disabled while the pattern in use cannot name outputs; the tips say why.
    void ShowPatternState();

    OutputSettings &settings_;
    QButtonGroup *naming_ = nullptr;
    QButtonGroup *rules_ = nullptr;
    QLineEdit *pattern_ = nullptr;
    QPushButton *ok_ = nullptr;
};

}  // namespace sonvera
