#pragma once

#include <QDialog>
#include <array>

#include "settings/OutputSettings.h"

class QComboBox;

namespace sonvera {

class CSettingPage;
class WMAFile2;

// Template 134, "Setting": one page per output format, of which the
// "Output Format:" list shows one. The pages change the settings at once;
// closing the dialog in any way saves them.
class CSettingDlg : public QDialog {
    Q_OBJECT
public:
    CSettingDlg(OutputSettings &settings, WMAFile2 *wmaFile, QWidget *parent = nullptr);
    ~CSettingDlg() override;

    // The page of a format, in the order of the format selector.
    CSettingPage *page(int format) const { return pages_.at(static_cast<std::size_t>(format)); }
    // The page shown now (the MP3 page for a position that is no format).
    int shownPage() const;

    void done(int result) override;

private:
    void ShowPage(int format);

    OutputSettings &settings_;
    QComboBox *formatList_ = nullptr;
    std::array<CSettingPage *, kOutputFormatCount> pages_{};
    bool saved_ = false;
};

}  // namespace sonvera
