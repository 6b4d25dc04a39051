// The conversion run: Convert starts a run, or stops the running one.
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>

#include "CConverterDlg.h"
#include "conversion/ConversionRun.h"
#include "settings/OutputSettings.h"

namespace sonvera {
namespace {

// The window's side of a run.
class WindowConversionHost : public ConversionHost {
public:
    explicit WindowConversionHost(CConverterDlg &window) : window_(window) {}
    void PumpMessages() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
    void SetConvertButtonText(const std::string &text) override {
        window_.convertButton()->setText(QString::fromStdString(text));
    }
    void SetControlsEnabled(bool enabled) override { window_.SetControlsEnabled(enabled); }
    void RefreshCommandStates() override { window_.RefreshCommandStates(); }
    void StopPreview() override {
        if (window_.previewState != PreviewState::Stopped) window_.StopPreview();
    }
    std::string OutputFolderText() override { return window_.OutputFolderText(); }
    int FormatSelectorItem() override { return window_.FormatSelectorIndex(); }

private:
    CConverterDlg &window_;
};

}  // namespace

ConversionRun &CConverterDlg::conversionRun() {
    if (!run_) {
        conversionHost_ = std::make_shared<WindowConversionHost>(*this);
        run_ = std::make_shared<ConversionRun>(jobs_, components_, settings(), *conversionHost_, converting);
    }
    return *run_;
}

void CConverterDlg::OnConvert() {
    conversionRun().OnConvert();
    // The window was asked to close during the run: close now that it is over.
    if (closeAfterRun_ && !conversionRun().running()) {
        closeAfterRun_ = false;
        QDialog::reject();
    }
}

// A close during a run stops the run first; the window closes once the run
// has ended (OnConvert above).
bool CConverterDlg::CanClose() {
    if (!run_ || !run_->running()) return true;
    run_->RequestStop();
    closeAfterRun_ = true;
    return false;
}

}  // namespace sonvera
