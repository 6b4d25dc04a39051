// The preview player: plays the selected job's source through the reader
// that fits its type, and follows the play button, the slider and the
// player's events.
#include <QLabel>
#include <optional>

#include "CConverterDlg.h"
#include "DialogTemplate.h"
#include "PreviewOutputNotice.h"
#include "PreviewTimeText.h"
#include "StatusLine.h"
#include "app/UserMessages.h"
#include "components/SourceCutOff.h"
#include "jobs/SourceReader.h"

namespace sonvera {
namespace {

constexpr int kPreviewBlockMs = 200;

}  // namespace

void CConverterDlg::BuildPreviewTime(const DialogUnits &units, const QPoint &origin) {
    // Right of the slider, below the command buttons, where the window has room.
    previewTime_ = new QLabel(this);
    previewTime_->setObjectName(QStringLiteral("previewTime"));
    previewTime_->setTextFormat(Qt::PlainText);
    previewTime_->setAlignment(Qt::AlignCenter);
    previewTime_->setGeometry(units.Rect(383, 213, 54, 10).translated(origin));
}

void CConverterDlg::showPreviewTime(long long position, std::int64_t length) {
    previewTime_->setText(PreviewTimeText(position, length, previewSampleRate_));
}

void CConverterDlg::OnPlayButtonCommand(PlayCommand command) {
    switch (command) {
    case PlayCommand::Play: {
        const ConvertJob *selected = jobs_.At(jobs_.selectedIndex());
        if (!selected) return;
        // Another row than the previewed one plays that row's source from its start.
        if (previewState != PreviewState::Stopped && selected->id != previewJobId_) StopPreview();
        if (previewState == PreviewState::Stopped) {
            StartPreview();
        } else if (previewState == PreviewState::Paused) {
            clearPreviewNotice();
            runPreviewStep([this] {
                SourceReader(components_, previewIsWma).Seek(previewPositionBase);
                components_.player->Start();
                FeedPreviewBlock();
                previewState = PreviewState::Playing;
                if (playButton_) playButton_->ShowPlaying();
            });
        }
        return;
    }
    case PlayCommand::Pause:
        // Pausing anything but a playing preview would lose its place.
        if (previewState == PreviewState::Playing) runPreviewStep([this] { PausePreview(); });
        return;
    case PlayCommand::Stop:
        if (previewState != PreviewState::Stopped) StopPreview();
        return;
    }
}

void CConverterDlg::StartPreview() {
    previewPositionBase = 0;
    const ConvertJob *job = jobs_.At(jobs_.selectedIndex());
    if (!job) return;
    const std::string path = job->sourcePath;
    previewJobId_ = job->id;
    clearPreviewNotice();
    try {
        SourceReader source = SourceReader::ForPath(components_, path);
        previewIsWma = source.IsWma();
        source.Open(path);
        previewSampleRate_ = source.SampleRate();
        showPreviewTime(0, source.Length());
        components_.player->SetFormat(previewSampleRate_, source.Channels());
        previewBlockElements = components_.player->GetBlockSize(kPreviewBlockMs);
        components_.player->Start();
        FeedPreviewBlock();
        previewState = PreviewState::Playing;
        if (playButton_) playButton_->ShowPlaying();
    } catch (const ComponentError &) {
        // Nothing is left half-open or playing: a started player would play
        // on into the next preview.
        haltPreview();
        showPreviewStopped();
        userMessages().Show("Fail to open the audio file", MessageIcon::Warning);
    }
}

void CConverterDlg::FeedPreviewBlock() {
    SourceReader source(components_, previewIsWma);
    SampleBlock block;
    try {
        block = source.ReadBlock(previewBlockElements);
    } catch (const ComponentError &error) {
        // A source cut short is played to where it ends, as players do; only
        // a conversion has to say that it is incomplete.
        if (error.result() != hr::E_SOURCE_CUT_OFF_) throw;
    }
    components_.player->WriteBlock(block);
}

void CConverterDlg::PausePreview() {
    ++previewRestart_;
    components_.player->Stop();
    previewPositionBase += components_.player->GetPosition();
    previewState = PreviewState::Paused;
    if (playButton_) playButton_->ShowPaused();
}

void CConverterDlg::StopPreview() {
    const std::optional<ComponentError> failure = haltPreview();
    showPreviewStopped();
    if (failure) reportPreviewFailure(*failure);
}

std::optional<ComponentError> CConverterDlg::haltPreview() {
    ++previewRestart_;
    std::optional<ComponentError> failure;
    try {
        components_.player->Stop();
    } catch (const ComponentError &error) {
        failure = error;
    }
    try {
        SourceReader(components_, previewIsWma).Close();
    } catch (const ComponentError &error) {
        if (!failure) failure = error;
    }
    return failure;
}

void CConverterDlg::StopPreviewOfRemovedJob() {
    if (previewState != PreviewState::Stopped && jobs_.IndexOfId(previewJobId_) == -1) StopPreview();
}

void CConverterDlg::showPreviewNotice(const QString &text) {
    // The line tells the latest news: an earlier summary's action goes with it.
    statusLine_->Clear();
    statusLine_->ShowText(text);
    previewNotice_ = text;
}

void CConverterDlg::clearPreviewNotice() {
    if (!previewNotice_.isEmpty() && statusLine_->text() == previewNotice_) statusLine_->Clear();
    previewNotice_.clear();
}

void CConverterDlg::showPreviewStopped() {
    // A press whose step failed may never see its release (the message box
    // blocks the window's input); a held slider would keep the next preview silent.
    seeking = false;
    if (slider_) slider_->SetPosition(0);
    previewTime_->clear();
    previewState = PreviewState::Stopped;
    if (playButton_) playButton_->ShowStopped();
}

void CConverterDlg::reportPreviewFailure(const ComponentError &error) {
    userMessages().Show("The preview stopped: " + std::string(error.what()), MessageIcon::Warning);
}

void CConverterDlg::runPreviewStep(const std::function<void()> &step) {
    try {
        step();
    } catch (const ComponentError &error) {
        // These run from the controls' and the player's events, where an
        // exception must not go on: the preview ends and says why.
        haltPreview();
        showPreviewStopped();
        reportPreviewFailure(error);
    }
}

void CConverterDlg::OnPlayerPosition(long long frames) {
    if (seeking || previewState == PreviewState::Stopped) return;
    const long long position = frames + previewPositionBase;
    const std::int64_t length = SourceReader(components_, previewIsWma).Length();
    // A source of unknown length keeps the slider at 0.
    const int percent = length > 0 ? static_cast<int>(static_cast<double>(position) / length * 100.0) : 0;
    if (slider_) slider_->SetPosition(percent);
    showPreviewTime(position, length);
}

void CConverterDlg::OnSliderPressed() {
    ++previewRestart_;  // a restart still queued from an earlier release is void
    seeking = true;
    if (previewState == PreviewState::Playing) runPreviewStep([this] { components_.player->Stop(); });
}

void CConverterDlg::OnSliderReleased() {
    seeking = false;
    if (previewState != PreviewState::Playing) return;
    runPreviewStep([this] {
        SourceReader source(components_, previewIsWma);
        const std::int64_t length = source.Length();
        const int percent = slider_ ? slider_->Position() : 0;
        previewPositionBase = static_cast<long long>(static_cast<float>(percent) * static_cast<float>(length) * 0.01f);
        source.Seek(previewPositionBase);
        showPreviewTime(previewPositionBase, length);
        // The player starts again once the press's stop has fully finished,
        // never inside it (a sound backend may run events while it stops).
        const unsigned restart = ++previewRestart_;
        QMetaObject::invokeMethod(
            this, [this, restart] { restartPreviewAfterSeek(restart); }, Qt::QueuedConnection);
    });
}

void CConverterDlg::restartPreviewAfterSeek(unsigned restart) {
    if (restart != previewRestart_ || previewState != PreviewState::Playing || seeking) return;
    runPreviewStep([this] {
        components_.player->Start();
        FeedPreviewBlock();
    });
}

void CConverterDlg::OnPlayerEvent(int dispId, long long argument) {
    switch (dispId) {
    case playerevent::NextBlock:
    case playerevent::NextBlockAgain:
        // A late request after a stop or pause has nothing to read from.
        if (previewState == PreviewState::Playing && !seeking) runPreviewStep([this] { FeedPreviewBlock(); });
        return;
    case playerevent::Position: runPreviewStep([this, argument] { OnPlayerPosition(argument); }); return;
    case playerevent::Ended:
        if (previewState != PreviewState::Stopped) StopPreview();
        return;
    case playerevent::SilentOutput:
        if (previewState != PreviewState::Stopped) showPreviewNotice(PreviewSilentNotice(static_cast<int>(argument)));
        return;
    case playerevent::OutputFailed:
        // The player has stopped already; the source closes and the line says why.
        if (previewState == PreviewState::Stopped) return;
        haltPreview();
        showPreviewStopped();
        showPreviewNotice(PreviewOutputFailedNotice(static_cast<int>(argument)));
        return;
    default: return;
    }
}

}  // namespace sonvera
