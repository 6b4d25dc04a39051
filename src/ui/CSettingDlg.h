#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "settings/FormatCheck.h"
#include "settings/OutputSettings.h"

class QComboBox;
class QLabel;

namespace sonvera {

class CSettingPage;
class WMAFile2;

// Template 134, "Setting": one page per output format, of which the
// "Output Format:" list shows one. The pages change the settings at once;
// closing the dialog in any way saves them. Below the page, a line says at
// once when the writer cannot produce the page's settings, or changes them.
class CSettingDlg : public QDialog {
    Q_OBJECT
public:
    // What the writer makes of a format's settings as they are now.
    using FormatChecker = std::function<FormatCheck(OutputFormat)>;

    CSettingDlg(OutputSettings &settings, WMAFile2 *wmaFile, FormatChecker checkFormat = {}, QWidget *parent = nullptr);
    ~CSettingDlg() override;

    // The page of a format, in the order of the format selector.
    CSettingPage *page(int format) const { return pages_.at(static_cast<std::size_t>(format)); }
    // The page shown now (the MP3 page for a position that is no format).
    int shownPage() const;
    QLabel *formatCheckLine() const { return formatCheck_; }

    void done(int result) override;

private:
    void ShowPage(int format);
    void ShowFormatCheck();

    OutputSettings &settings_;
    FormatChecker checkFormat_;
    QComboBox *formatList_ = nullptr;
    std::array<CSettingPage *, kOutputFormatCount> pages_{};
    QLabel *formatCheck_ = nullptr;
    bool saved_ = false;
};

}  // namespace sonvera
