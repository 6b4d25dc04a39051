// The conversion run: Convert starts a run, or stops the running one.
#include <QFileInfo>
#include <QPushButton>
#include <QUrl>

#include "CConverterDlg.h"
#include "StatusLine.h"
#include "app/UserMessages.h"
#include "controls/UrlOpener.h"
#include "conversion/RunController.h"
#include "settings/OutputSettings.h"

namespace sonvera {
namespace {

const char *const kStopAndQuitQuestion = "A conversion is still running.\nStop it and quit?";

// The format of a selector row; none for no row (-1).
std::optional<OutputFormat> OutputFormatOfItem(int item) {
    const OutputFormatInfo *info = OutputFormatAt(item);
    return info ? std::optional<OutputFormat>(info->format) : std::nullopt;
}

}  // namespace

RunController &CConverterDlg::conversionRun() {
    if (!run_) {
        run_ = std::make_unique<RunController>(jobs_);
        RunController &run = *run_;
        QObject::connect(&run, &RunController::runStarted, this, [this] {
            convertButton()->setText(QStringLiteral("Stop"));
            SetControlsEnabled(false);
            preview_.Stop();
        });
        QObject::connect(&run, &RunController::progressChanged, this, [this, &run] {
            if (run.running()) ShowRunProgress(QString::fromStdString(run.ProgressText()));
        });
        QObject::connect(&run, &RunController::runEnded, this, [this, &run] {
            SetControlsEnabled(true);
            RefreshCommandStates();
            // Back to "Convert", the button keeps its mnemonic (Alt+V).
            convertButton()->setText(QStringLiteral("Con&vert"));
            ShowRunSummary(QString::fromStdString(run.SummaryText()), run.outputFolder());
            OnRunEnded();
        });
    }
    return *run_;
}

bool CConverterDlg::Converting() const { return run_ && run_->busy(); }

void CConverterDlg::OnConvert() {
    if (Adding()) return;
    RunController &run = conversionRun();
    const std::string folder = RunOutputFolder();
    if (run.busy()) {
        // The folder is checked on a click on "Stop" too.
        if (const auto refusal = folder.empty() ? std::nullopt : RunController::OutputFolderRefusal(folder)) {
            userMessages().Show(refusal->message, MessageIcon::Warning);
            return;
        }
        StopRun();
        return;  // a stop that is pending already: never start a run inside the run
    }
    if (const auto refusal = run.Start({settings(), OutputFormatOfItem(FormatSelectorIndex()), folder})) {
        userMessages().Show(refusal->message, MessageIcon::Warning);
        return;
    }
    ShowRunProgress(QString::fromStdString(run.ProgressText()));
}

void CConverterDlg::StopRun() {
    if (!run_ || !run_->running()) return;
    run_->Stop();
    ShowRunProgress(QString::fromStdString(run_->ProgressText()));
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
    StopRun();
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
