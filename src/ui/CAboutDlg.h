#pragma once

#include <QDialog>
#include <QString>
#include <string>

class QLabel;

namespace sonvera {

class CLinkLabel;

// The about box (IDD_ABOUTBOX): the name and version line, the homepage and
// technical support links.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    // appFolder (ending in '/') holds the app.ini with the version text.
    explicit CAboutDlg(std::string appFolder, QWidget *parent = nullptr);

    // The version line's text: readAppVersion, which has no window of its own.
    static QString ReadVersion(const std::string &appFolder);

    CLinkLabel *HomepageLink() const { return homepage_; }
    CLinkLabel *SupportLink() const { return support_; }
    QString NameLine() const;

private:
    void BuildWindow();
    QWidget *CreateCustomControl(int index);
    void OnInitDialog();

    std::string appFolder_;
    QLabel *name_ = nullptr;
    CLinkLabel *homepage_ = nullptr;
    CLinkLabel *support_ = nullptr;
};

}  // namespace sonvera
