// The conversion run: Convert starts a run, or stops the running one.
#include <QFileInfo>
#include <QPushButton>
#include <QUrl>

#include "CConverterDlg.h"
#include "StatusLine.h"
#include "app/UserMessages.h"
#include "controls/UrlOpener.h"
#include "conversion/ConversionRun.h"
#include "settings/OutputSettings.h"

namespace sonvera {
namespace {

const char *const kStopAndQuitQuestion = "A conversion is still running.\nStop it and quit?";

// The window's side of a run.
class WindowConversionHost : public ConversionHost {
public:
    WindowConversionHost(CConverterDlg &window, PreviewController &preview) : window_(window), preview_(preview) {}
    void SetConvertButtonText(const std::string &text) override {
        // Back to "Convert", the button keeps its mnemonic (Alt+V).
        window_.convertButton()->setText(text == "Convert" ? QStringLiteral("Con&vert") : QString::fromStdString(text));
    }
    void SetControlsEnabled(bool enabled) override { window_.SetControlsEnabled(enabled); }
    void RefreshCommandStates() override { window_.RefreshCommandStates(); }
    void StopPreview() override { preview_.Stop(); }
    std::string OutputFolderText() override { return window_.OutputFolderText(); }
    int FormatSelectorItem() override { return window_.FormatSelectorIndex(); }
    void ShowRunProgress(const std::string &text) override { window_.ShowRunProgress(QString::fromStdString(text)); }
    void ShowRunSummary(const std::string &text, const std::string &outputFolder) override {
        window_.ShowRunSummary(QString::fromStdString(text), outputFolder);
    }
    void RunEnded() override { window_.OnRunEnded(); }

private:
    CConverterDlg &window_;
    PreviewController &preview_;
};

}  // namespace

ConversionRun &CConverterDlg::conversionRun() {
    if (!run_) {
        conversionHost_ = std::make_shared<WindowConversionHost>(*this, preview_);
        run_ = std::make_shared<ConversionRun>(jobs_, settings(), *conversionHost_);
    }
    return *run_;
}

bool CConverterDlg::Converting() const { return run_ && run_->busy(); }

void CConverterDlg::OnConvert() {
    if (!Adding()) conversionRun().OnConvert();
}

bool CConverterDlg::CanClose() {
    // Rows added so far stay until the window goes; the workers are waited for then.
    if (Adding()) CancelAdding();
    if (!Converting()) return true;
    if (closeAfterRun_) return false;  // already stopping to close
    const int runAskedAbout = runsEnded_;
    if (!userMessages().AskOkCancel(kStopAndQuitQuestion, MessageIcon::Warning)) return false;
    // The question may have stayed open while that run ended: the answer is
    // taken for the state now, and the pending close is that run's only.
    if (runsEnded_ != runAskedAbout) return !Converting();
    closeAfterRun_ = true;
    run_->RequestStop();
    return false;
}

void CConverterDlg::OnRunEnded() {
    ++runsEnded_;
    if (!closeAfterRun_) return;
    closeAfterRun_ = false;
    QDialog::reject();
}

void CConverterDlg::ShowRunProgress(const QString &text) {
    statusLine_->ShowAction(QString(), nullptr);
    statusLine_->ShowText(text);
    // The title shows it too, in the task bar and when the window is covered.
    setWindowTitle(text + QStringLiteral(" \u2014 Sonvera"));
}

void CConverterDlg::ShowRunSummary(const QString &text, const std::string &outputFolder) {
    setWindowTitle(QStringLiteral("Sonvera"));
    statusLine_->ShowText(text);
    statusLine_->ShowAction(QStringLiteral("Open Folder"), [outputFolder] {
        const QString folder = QString::fromStdString(outputFolder);
        if (!QFileInfo(folder).isDir()) {
            userMessages().Show("The folder " + outputFolder + " is no longer there.", MessageIcon::Warning);
            return;
        }
        // Above 32: the desktop took it. A no means nothing here opens folders.
        if (urlOpener().Open(QUrl::fromLocalFile(folder)) <= 32)
            userMessages().Show("Unable to show the folder " + outputFolder +
                                    ":\nno file manager or other program that opens folders was found.",
                                MessageIcon::Warning);
    });
}

void CConverterDlg::SaveSettings() {
    if (!settingsLoaded_) return;
    // Only a shown window has its true size: once hidden, the desktop may
    // have unmapped or restored it. Closing saves before hiding (done()).
    if (isVisible()) {
        const QSize size = isMaximized() || isFullScreen() ? normalGeometry().size() : this->size();
        if (size.isValid()) {
            settings().WindowWidth = size.width();
            settings().WindowHeight = size.height();
        }
    }
    settings().Save();
}

}  // namespace sonvera
