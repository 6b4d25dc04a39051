/*
 * Qt timers drive playback: pump runs every 10 ms and also on a zero-delay single shot; it feeds
 * queued frames to the sound output and asks the sink for another block through NextBlock while
 * fewer than two blocks wait, and the position timer reports frames heard. Start and Stop set
 * changing_, and a nested call is deferred until the one under way returns. Every sink call goes
 * through notify, which compares the player's alive flag and the run generation before and after,
 * so a sink that stops the run or drops the player ends the caller's work early.
 */
#include "AudioPlayer2Impl.h"

#include <QtDebug>
#include <algorithm>
#include <exception>
#include <utility>

#include "DeviceOutput.h"
#include "SilentOutput.h"

namespace sonvera {

namespace {
constexpr int kPumpIntervalMs = 10;
constexpr int kPositionIntervalMs = 200;
constexpr std::int64_t kBlocksAhead = 2;

// Takes its own reference before adopting, so the player holds the sink independently of the
// caller; null stays null.
ComPtr<PlayerEventSink> holdSink(PlayerEventSink *sink) {
    if (sink) sink->AddRef();
    return ComPtr<PlayerEventSink>::adopt(sink);
}
}  // namespace

AudioPlayer2Impl::AudioPlayer2Impl() {
    pumpTimer_.setInterval(kPumpIntervalMs);
    soonTimer_.setInterval(0);
    soonTimer_.setSingleShot(true);
    positionTimer_.setInterval(kPositionIntervalMs);
    QObject::connect(&pumpTimer_, &QTimer::timeout, [this] { pump(); });
    QObject::connect(&soonTimer_, &QTimer::timeout, [this] { pump(); });
    QObject::connect(&positionTimer_, &QTimer::timeout, [this] { reportPosition(); });
}

AudioPlayer2Impl::~AudioPlayer2Impl() {
    *alive_ = false;
    tearDownRun();
}

IUnknown *AudioPlayer2Impl::QueryInterface(const Guid &iid) {
    IUnknown *result = nullptr;
    // Asking for Unknown also yields the AudioPlayer2 base; a successful query adds a reference.
    if (iid == iid::AudioPlayer2 || iid == iid::Unknown)
        result = static_cast<AudioPlayer2 *>(this);
    else if (iid == PlayerClockControl::iid())
        result = static_cast<PlayerClockControl *>(this);
    if (result) AddRef();
    return result;
}

void AudioPlayer2Impl::Start() {
    // Reached only from an event loop running inside a Start or Stop; the call waits until that
    // one returns.
    if (changing_) return deferChange(&AudioPlayer2Impl::Start);
    if (running_) return;
    // While set, pump and reportPosition return early and further Start or Stop calls are
    // deferred.
    const ChangeScope change(changing_);
    ++generation_;
    blockRequested_ = false;
    heardBeforeOutput_ = 0;
    finalPosition_ = 0;
    lastReported_ = -1;
    silentReason_ = 0;
    queue_.setChannels(channels_);
    output_ = openOutput();
    running_ = true;
    // A faster silent clock reports proportionally more often: speed 4 gives 50 ms, while speed
    // 100 would give 2 and is raised to the 5 ms floor.
    positionTimer_.setInterval(std::max(5, static_cast<int>(kPositionIntervalMs / (forceSilent_ ? clockSpeed_ : 1.0))));
    pumpTimer_.start();
    positionTimer_.start();
    // The first pump runs on the next event loop turn, so no event reaches the sink from inside
    // Start.
    pumpSoon();
}

void AudioPlayer2Impl::Stop() {
    if (changing_) return deferChange(&AudioPlayer2Impl::Stop);
    const ChangeScope change(changing_);
    // Captured before teardown destroys the output that knows how much was heard.
    if (running_) finalPosition_ = GetPosition();
    tearDownRun();
    // Queued blocks and the end mark are dropped even when no run was going on.
    queue_.clear();
    endQueued_ = false;
    blockRequested_ = false;
}

void AudioPlayer2Impl::deferChange(void (AudioPlayer2Impl::*change)()) {
    // Only an event run nested inside a start or stop gets here: the call
    // waits until the one under way has finished.
    QTimer::singleShot(0, &pumpTimer_, [this, change, alive = alive_] {
        if (*alive) (this->*change)();
    });
}

void AudioPlayer2Impl::WriteBlock(const SampleBlock &block) {
    // Example: 1001 samples for 2 channels is refused.
    if (block.elementCount() % static_cast<std::size_t>(channels_) != 0)
        throw ComponentError(hr::E_INVALIDARG_, AudioPlayer2::interfaceName(), "block does not hold whole frames");
    blockRequested_ = false;
    // Anything after the end, another empty block included, is dropped without error.
    if (endQueued_) return;  // nothing plays after the end of the source
    if (block.empty()) {
        endQueued_ = true;
    } else {
        // The last block's length sets the refill threshold of two blocks.
        blockFrames_ = static_cast<std::int64_t>(block.elementCount()) / channels_;
        queue_.push(block.samples);
    }
    if (running_) pumpSoon();
}

void AudioPlayer2Impl::SetFormat(int sampleRate, int channels) {
    if (sampleRate < 1000 || sampleRate > 768000 || channels < 1 || channels > 8)
        throw ComponentError(hr::E_INVALIDARG_, AudioPlayer2::interfaceName(),
                             "unsupported sample rate or channel count");
    // The same format again keeps the queue and any run in progress.
    if (sampleRate == sampleRate_ && channels == channels_) return;
    // Blocks already queued belong to the old format.
    Stop();
    sampleRate_ = sampleRate;
    channels_ = channels;
    // A default block of 200 ms: 44100 Hz gives 8820 frames.
    blockFrames_ = sampleRate / 5;
    queue_.setChannels(channels);
}

std::int64_t AudioPlayer2Impl::GetBlockSize(int milliseconds) {
    if (milliseconds <= 0)
        throw ComponentError(hr::E_INVALIDARG_, AudioPlayer2::interfaceName(), "block duration must be positive");
    // Returns samples across all channels, and truncates before multiplying: 44100 Hz, 33 ms, 2
    // channels gives 1455 frames, so 2910.
    return static_cast<std::int64_t>(sampleRate_) * milliseconds / 1000 * channels_;
}

std::int64_t AudioPlayer2Impl::GetPosition() {
    // Outside a run the position last captured by Stop, the end or an output failure is returned.
    if (!running_ || !output_) return finalPosition_;
    return heardBeforeOutput_ + output_->framesHeard();
}

// Replaces the earlier sink; null disconnects.
void AudioPlayer2Impl::Advise(PlayerEventSink *sink) { sink_ = holdSink(sink); }

void AudioPlayer2Impl::UseSilentOutput(double clockSpeed) {
    forceSilent_ = true;
    // Speeds of zero or less fall back to 1.0; the choice is used by the next Start.
    clockSpeed_ = clockSpeed > 0 ? clockSpeed : 1.0;
}

std::unique_ptr<SoundOutput> AudioPlayer2Impl::openOutput() {
    // The device is tried anew at every start: a sound server may have come back.
    if (!forceSilent_) {
        auto device = std::make_unique<DeviceOutput>();
        if (device->start(sampleRate_, channels_)) return device;
        // Told from the first pump: no event comes from inside Start.
        silentReason_ = device->failureReason() ? device->failureReason() : outputfailure::NotStarted;
    }
    auto silent = std::make_unique<SilentOutput>(forceSilent_ ? clockSpeed_ : 1.0);
    silent->start(sampleRate_, channels_);
    return silent;
}

void AudioPlayer2Impl::switchToSilentOutput(int reason) {
    // Frames heard on the failed output are carried over so the position keeps counting from
    // there.
    heardBeforeOutput_ += output_->framesHeard();
    output_->stop();
    output_ = std::make_unique<SilentOutput>(forceSilent_ ? clockSpeed_ : 1.0);
    output_->start(sampleRate_, channels_);
    silentReason_ = reason;
}

void AudioPlayer2Impl::endRunOnOutputFailure(int reason) {
    finalPosition_ = GetPosition();
    tearDownRun();
    queue_.clear();
    endQueued_ = false;
    blockRequested_ = false;
    notify(playerevent::OutputFailed, reason);
}

void AudioPlayer2Impl::pump() {
    if (!running_ || !output_ || changing_) return;
    if (output_->failed()) {
        // An output that never came up leaves the preview silent; one that
        // fails while it plays ends the run, so the sound does not just vanish.
        const int reason = output_->failureReason();
        // Stalled and Lost mean the output failed while playing, which ends the run; any other
        // reason keeps playing on a silent clock.
        if (reason == outputfailure::Stalled || reason == outputfailure::Lost) return endRunOnOutputFailure(reason);
        switchToSilentOutput(reason ? reason : outputfailure::NotStarted);
    }
    if (silentReason_ != 0) {
        // Cleared before the call, so each reason is told once; if the sink ends the run, pumping
        // stops here.
        const int reason = std::exchange(silentReason_, 0);
        if (!notify(playerevent::SilentOutput, reason)) return;
    }

    const std::int64_t wanted = output_->framesWanted();
    // Hands the output at most the frames it asks for; a short queue gives it less.
    queue_.take(wanted, [this](const float *samples, std::int64_t frames) { output_->write(samples, frames); });

    // Finish is called on every pump until the output has drained, and only then does the run end.
    if (endQueued_ && queue_.empty()) {
        output_->finish();
        if (output_->drained()) endRun();
        return;
    }
    // blockRequested_ keeps a single request outstanding until WriteBlock answers it.
    if (!endQueued_ && !blockRequested_ && queue_.frames() < kBlocksAhead * blockFrames_) {
        blockRequested_ = true;
        notify(playerevent::NextBlock, 0);  // the answer arrives through WriteBlock
    }
}

void AudioPlayer2Impl::pumpSoon() {
    // A pending single shot already guarantees one pump, so it is not restarted.
    if (!soonTimer_.isActive()) soonTimer_.start();
}

void AudioPlayer2Impl::reportPosition() {
    if (!running_ || !output_ || changing_) return;
    lastReported_ = GetPosition();
    notify(playerevent::Position, lastReported_);
}

void AudioPlayer2Impl::endRun() {
    const std::int64_t end = GetPosition();
    // Skips a final Position event that would repeat the last report.
    const bool reportEnd = end != lastReported_;
    finalPosition_ = end;
    tearDownRun();
    endQueued_ = false;
    // Ended is not sent when the sink's Position handler stopped or destroyed the player.
    if (reportEnd && !notify(playerevent::Position, end)) return;
    notify(playerevent::Ended, 0);
}

void AudioPlayer2Impl::tearDownRun() {
    // The new generation makes any notify call still under way see that its run is over.
    ++generation_;
    running_ = false;
    pumpTimer_.stop();
    soonTimer_.stop();
    positionTimer_.stop();
    // Taken out first: whatever runs while the output stops finds no output at all.
    if (std::unique_ptr<SoundOutput> output = std::move(output_)) output->stop();
}

bool AudioPlayer2Impl::notify(int dispId, std::int64_t argument) {
    if (!sink_) return true;
    // The local copies keep the sink and the alive flag, and AddRef keeps the player, for the
    // length of the call even if the sink disconnects or releases the player.
    const ComPtr<PlayerEventSink> sink = sink_;  // the sink may disconnect itself
    const std::shared_ptr<bool> alive = alive_;  // or let go of the player
    const unsigned generation = generation_;
    AddRef();
    bool failedToFeed = false;
    try {
        sink->Invoke(dispId, argument);
    } catch (const std::exception &error) {
        qWarning("The preview's event handler failed: %s", error.what());
        // Only a failure to answer a block request is treated as the end of the source; other
        // handler errors are logged and ignored.
        failedToFeed = dispId == playerevent::NextBlock || dispId == playerevent::NextBlockAgain;
    }
    // Read before Release, which may destroy the player; the return then uses only locals.
    const bool sameRun = *alive && generation == generation_;
    if (sameRun && failedToFeed) {
        // A source that cannot deliver more ends here, so the preview still stops cleanly.
        blockRequested_ = false;
        endQueued_ = true;
        pumpSoon();
    }
    Release();
    return *alive && sameRun;
}

}  // namespace sonvera
