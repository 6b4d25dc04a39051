#include "PreviewController.h"

#include <algorithm>

#include "PreviewOutputNotice.h"
#include "PreviewTimeText.h"
#include "components/PlayerEventSink.h"
#include "components/SourceCutOff.h"
#include "jobs/CueSheet.h"
#include "jobs/JobList.h"
#include "jobs/SourceReader.h"

namespace sonvera {
namespace {

constexpr int kPreviewBlockMs = 200;

}  // namespace

PreviewController::PreviewController(AudioComponents &components, const JobList &jobs)
    : components_(components), jobs_(jobs) {}

void PreviewController::OnPlayCommand(PlayCommand command) {
    switch (command) {
    case PlayCommand::Play: {
        const ConvertJob *selected = jobs_.At(jobs_.selectedIndex());
        if (!selected) return;
        // Another row than the previewed one plays that row's source from its start.
        if (state_ != PreviewState::Stopped && selected->id != jobId_) stopAndReport();
        if (state_ == PreviewState::Stopped) {
            start();
        } else if (state_ == PreviewState::Paused) {
            withdrawNotice();
            runStep([this] { resume(); });
        }
        return;
    }
    case PlayCommand::Pause:
        // Pausing anything but a playing preview would lose its place.
        if (state_ == PreviewState::Playing) runStep([this] { pause(); });
        return;
    case PlayCommand::Stop: Stop(); return;
    }
}

void PreviewController::Stop() {
    if (state_ != PreviewState::Stopped) stopAndReport();
}

void PreviewController::StopIfJobRemoved() {
    if (state_ != PreviewState::Stopped && jobs_.IndexOfId(jobId_) == -1) stopAndReport();
}

void PreviewController::start() {
    positionBase_ = 0;
    const ConvertJob *job = jobs_.At(jobs_.selectedIndex());
    if (!job) return;
    const std::string path = job->sourcePath;
    jobId_ = job->id;
    withdrawNotice();
    try {
        SourceReader source = SourceReader::ForPath(components_, path);
        wma_ = source.IsWma();
        source.Open(path);
        sampleRate_ = source.SampleRate();
        channels_ = source.Channels();
        trackStart_ = job->cueTrack ? CdFramesToSamples(job->cueTrack->start, sampleRate_) : 0;
        trackLength_ = job->cueTrack && job->cueTrack->end >= 0
                           ? CdFramesToSamples(job->cueTrack->end, sampleRate_) - trackStart_
                           : -1;
        // A whole source is read as it opened, from its start.
        fedFrames_ = 0;
        if (trackStart_ > 0) seekTo(0);
        showTime(0, length());
        components_.player->SetFormat(sampleRate_, channels_);
        blockElements_ = components_.player->GetBlockSize(kPreviewBlockMs);
        components_.player->Start();
        feedBlock();
        state_ = PreviewState::Playing;
        emit stateShown(state_);
    } catch (const ComponentError &) {
        // Nothing is left half-open or playing: a started player would play
        // on into the next preview.
        halt();
        showStopped();
        emit failed("Fail to open the audio file");
    }
}

void PreviewController::seekTo(long long position) {
    SourceReader(components_, wma_).Seek(trackStart_ + position);
    fedFrames_ = 0;
}

std::int64_t PreviewController::length() {
    if (trackLength_ >= 0) return trackLength_;
    return SourceReader(components_, wma_).Length() - trackStart_;
}

void PreviewController::resume() {
    seekTo(positionBase_);
    components_.player->Start();
    feedBlock();
    state_ = PreviewState::Playing;
    emit stateShown(state_);
}

void PreviewController::feedBlock() {
    SourceReader source(components_, wma_);
    SampleBlock block;
    // A track ends where the next begins; an empty block ends the preview.
    long long elements = blockElements_;
    if (trackLength_ >= 0 && channels_ > 0)
        elements = std::min<long long>(elements, (trackLength_ - positionBase_ - fedFrames_) * channels_);
    try {
        if (elements > 0) block = source.ReadBlock(elements);
    } catch (const ComponentError &error) {
        // A source cut short is played to where it ends, as players do; only
        // a conversion has to say that it is incomplete.
        if (error.result() != hr::E_SOURCE_CUT_OFF_) throw;
    }
    if (channels_ > 0) fedFrames_ += static_cast<std::int64_t>(block.elementCount()) / channels_;
    components_.player->WriteBlock(block);
}

void PreviewController::pause() {
    ++restart_;
    components_.player->Stop();
    positionBase_ += components_.player->GetPosition();
    state_ = PreviewState::Paused;
    emit stateShown(state_);
}

void PreviewController::stopAndReport() {
    const std::optional<ComponentError> failure = halt();
    showStopped();
    if (failure) reportFailure(*failure);
}

std::optional<ComponentError> PreviewController::halt() {
    ++restart_;
    std::optional<ComponentError> failure;
    try {
        components_.player->Stop();
    } catch (const ComponentError &error) {
        failure = error;
    }
    try {
        SourceReader(components_, wma_).Close();
    } catch (const ComponentError &error) {
        if (!failure) failure = error;
    }
    return failure;
}

void PreviewController::showStopped() {
    // A press whose step failed may never see its release (the message box
    // blocks the window's input); a held slider would keep the next preview silent.
    seeking_ = false;
    emit sliderPositionChanged(0);
    emit timeTextChanged(QString());
    state_ = PreviewState::Stopped;
    emit stateShown(state_);
}

void PreviewController::showTime(long long position, std::int64_t length) {
    emit timeTextChanged(PreviewTimeText(position, length, sampleRate_));
}

void PreviewController::showNotice(const QString &text) {
    notice_ = text;
    emit noticeShown(text);
}

void PreviewController::withdrawNotice() {
    if (!notice_.isEmpty()) emit noticeWithdrawn(notice_);
    notice_.clear();
}

void PreviewController::reportFailure(const ComponentError &error) {
    emit failed("The preview stopped: " + std::string(error.what()));
}

void PreviewController::runStep(const std::function<void()> &step) {
    try {
        step();
    } catch (const ComponentError &error) {
        // These run from the controls' and the player's events, where an
        // exception must not go on: the preview ends and says why.
        halt();
        showStopped();
        reportFailure(error);
    }
}

void PreviewController::onPlayerPosition(long long frames) {
    if (seeking_ || state_ == PreviewState::Stopped) return;
    const long long position = frames + positionBase_;
    const std::int64_t total = length();
    // A source of unknown length keeps the slider at 0.
    const int percent = total > 0 ? static_cast<int>(static_cast<double>(position) / total * 100.0) : 0;
    emit sliderPositionChanged(percent);
    showTime(position, total);
}

void PreviewController::OnSliderPressed() {
    ++restart_;  // a restart still queued from an earlier release is void
    seeking_ = true;
    if (state_ == PreviewState::Playing) runStep([this] { components_.player->Stop(); });
}

void PreviewController::OnSliderReleased(int percent) {
    seeking_ = false;
    if (state_ != PreviewState::Playing) return;
    runStep([this, percent] {
        const std::int64_t total = length();
        positionBase_ = static_cast<long long>(static_cast<float>(percent) * static_cast<float>(total) * 0.01f);
        seekTo(positionBase_);
        showTime(positionBase_, total);
        // The player starts again once the press's stop has fully finished,
        // never inside it (a sound backend may run events while it stops).
        const unsigned restart = ++restart_;
        QMetaObject::invokeMethod(
            this, [this, restart] { restartAfterSeek(restart); }, Qt::QueuedConnection);
    });
}

void PreviewController::restartAfterSeek(unsigned restart) {
    if (restart != restart_ || state_ != PreviewState::Playing || seeking_) return;
    runStep([this] {
        components_.player->Start();
        feedBlock();
    });
}

void PreviewController::OnPlayerEvent(int dispId, long long argument) {
    switch (dispId) {
    case playerevent::NextBlock:
    case playerevent::NextBlockAgain:
        // A late request after a stop or pause has nothing to read from.
        if (state_ == PreviewState::Playing && !seeking_) runStep([this] { feedBlock(); });
        return;
    case playerevent::Position: runStep([this, argument] { onPlayerPosition(argument); }); return;
    case playerevent::Ended: Stop(); return;
    case playerevent::SilentOutput:
        if (state_ != PreviewState::Stopped) showNotice(PreviewSilentNotice(static_cast<int>(argument)));
        return;
    case playerevent::OutputFailed:
        // The player has stopped already; the source closes and the line says why.
        if (state_ == PreviewState::Stopped) return;
        halt();
        showStopped();
        showNotice(PreviewOutputFailedNotice(static_cast<int>(argument)));
        return;
    default: return;
    }
}

}  // namespace sonvera
