/*
 * Plays interleaved float frames through a PulseAudio threaded main loop whose thread runs from
 * start until stop. Nothing blocks on the server. Each query (framesWanted, framesHeard, drained,
 * failed) takes the loop lock and calls advance, which follows the context and then the stream as
 * they come up, opens the stream once the context is ready, updates the heard count and watches
 * for stalls. When the source rate is above what the server accepts, write and finish pass samples
 * through a SampleConverter. finish asks the server to drain, and drained decides the end from its
 * answer or from a deadline.
 */
#include "DeviceOutput.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

#include "components/PlayerEventSink.h"

namespace sonvera {

namespace {
// How far ahead of the ear the server holds samples.
constexpr pa_usec_t kBufferUs = 250'000;
// A server that takes longer than this to accept the stream is taken for stalled.
constexpr qint64 kOpenTimeoutMs = 2000;
// Neither played nor asked for samples for this long while playing: stalled.
constexpr qint64 kStallMs = 3000;
// Beyond what was still queued at the end, how long a drain may take before
// the end is taken as reached all the same.
constexpr qint64 kDrainGraceMs = 2000;
// At most this much of what the server reports still to be heard after a drain is waited for.
constexpr std::int64_t kMaxAudibleAfterDrainUs = 1'000'000;

// Float32 in native byte order, interleaved; start has already checked that channels fits between
// 1 and PA_CHANNELS_MAX.
pa_sample_spec sampleFormat(int rate, int channels) {
    pa_sample_spec format{};
    format.format = PA_SAMPLE_FLOAT32NE;
    format.rate = static_cast<uint32_t>(rate);
    format.channels = static_cast<uint8_t>(channels);
    return format;
}

// The context errors that advance reports as NoServer rather than NotStarted.
bool serverIsMissing(int error) {
    return error == PA_ERR_CONNECTIONREFUSED || error == PA_ERR_INVALIDSERVER || error == PA_ERR_NOENTITY;
}
}  // namespace

// Scoped lock on the threaded loop; a null loop makes it a no-op, so queries after stop or a
// failed start still run and advance then returns at once.
class DeviceOutput::Lock {
public:
    explicit Lock(pa_threaded_mainloop *loop) : loop_(loop) {
        if (loop_) pa_threaded_mainloop_lock(loop_);
    }
    ~Lock() {
        if (loop_) pa_threaded_mainloop_unlock(loop_);
    }
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

private:
    pa_threaded_mainloop *loop_;
};

DeviceOutput::DeviceOutput() = default;

// Stopping here ends the loop thread before the members it uses are destroyed.
DeviceOutput::~DeviceOutput() { stop(); }

bool DeviceOutput::start(int sampleRate, int channels) {
    // Frees any previous loop, context and stream first.
    stop();
    if (channels < 1 || channels > static_cast<int>(PA_CHANNELS_MAX)) return false;
    sourceRate_ = sampleRate;
    // The device runs at the source rate unless that exceeds PA_RATE_MAX; only then is a converter
    // made, resampling down to the capped rate with the same channel count.
    deviceRate_ = std::min(sampleRate, static_cast<int>(PA_RATE_MAX));
    channels_ = channels;
    if (deviceRate_ != sourceRate_) {
        QAudioFormat format;
        format.setSampleRate(deviceRate_);
        format.setChannelCount(channels);
        format.setSampleFormat(QAudioFormat::Float);
        converter_ = SampleConverter::create(sampleRate, channels, format);
        if (!converter_) return false;
    }

    mainloop_ = pa_threaded_mainloop_new();
    if (!mainloop_) return false;
    context_ = pa_context_new(pa_threaded_mainloop_get_api(mainloop_), "Sonvera");
    // stop frees whatever was made, including a context when only the loop start failed.
    if (!context_ || pa_threaded_mainloop_start(mainloop_) < 0) {
        stop();
        return false;
    }
    // Both timers count from here, so the open timeout covers connecting the context and the
    // stream together.
    sinceStart_.start();
    sinceProgress_.start();
    // The loop thread is already running, so the context must be used under its lock.
    const Lock lock(mainloop_);
    // A desktop session has its server running; starting one is not the preview's business.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        // The loop and context stay allocated until stop or the destructor.
        failure_ = Failure::NoServer;
        return false;
    }
    return true;
}

void DeviceOutput::advance() {
    if (!context_ || failure_ != Failure::None) return;
    switch (pa_context_get_state(context_)) {
    case PA_CONTEXT_READY: break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // Losing a connection that had reached a ready stream is Lost; otherwise the context's
        // error picks NoServer or NotStarted.
        fail(ready_                                        ? Failure::Lost
             : serverIsMissing(pa_context_errno(context_)) ? Failure::NoServer
                                                           : Failure::NotStarted);
        return;
    default:
        if (sinceStart_.elapsed() > kOpenTimeoutMs) fail(Failure::NotStarted);
        return;
    }
    // The stream is opened only once, after the context is ready; if that failed, fail has already
    // recorded it.
    if (!stream_) openStream();
    if (!stream_) return;
    switch (pa_stream_get_state(stream_)) {
    case PA_STREAM_READY:
        // Restarted on the first ready state so that time spent opening does not count toward a
        // stall.
        if (!ready_) sinceProgress_.start();
        ready_ = true;
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED: fail(ready_ ? Failure::Lost : Failure::NotStarted); return;
    default:
        if (sinceStart_.elapsed() > kOpenTimeoutMs) fail(Failure::NotStarted);
        return;
    }
    updateHeard();
    // After finish the stall check is off; drained's deadline bounds the wait instead. Progress
    // means heard frames advancing or the server reporting room.
    if (!finished_ && sinceProgress_.elapsed() > kStallMs) fail(Failure::Stalled);
}

void DeviceOutput::openStream() {
    const pa_sample_spec format = sampleFormat(deviceRate_, channels_);
    pa_channel_map map;
    // FFmpeg's default layouts follow the WAVE order too.
    pa_channel_map_init_extend(&map, format.channels, PA_CHANNEL_MAP_WAVEEX);
    stream_ = pa_stream_new(context_, "Preview", &format, &map);
    if (!stream_) {
        fail(Failure::NotStarted);
        return;
    }
    pa_buffer_attr buffer;
    buffer.maxlength = static_cast<uint32_t>(-1);
    // Target length of 250 ms in bytes; at 48000 Hz stereo float that is 12000 frames times 8
    // bytes, 96000 bytes. The -1 fields leave the server's defaults.
    buffer.tlength = static_cast<uint32_t>(pa_usec_to_bytes(kBufferUs, &format));
    buffer.prebuf = static_cast<uint32_t>(-1);
    buffer.minreq = static_cast<uint32_t>(-1);
    buffer.fragsize = static_cast<uint32_t>(-1);
    // Interpolated, automatically updated timing lets pa_stream_get_time return a smooth position
    // without explicit queries; latency adjustment makes the server size device latency to the
    // target length.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                                      PA_STREAM_ADJUST_LATENCY);
    // stream_ stays set on failure, so advance still inspects its state afterwards.
    if (pa_stream_connect_playback(stream_, nullptr, &buffer, flags, nullptr, nullptr) < 0) fail(Failure::NotStarted);
}

void DeviceOutput::fail(Failure failure) {
    // The first failure wins; later ones do not overwrite the cause.
    if (failure_ == Failure::None) failure_ = failure;
}

void DeviceOutput::updateHeard() {
    if (drained_) {
        // Once drained, everything written counts as heard.
        heard_ = sourceWritten_;
        return;
    }
    pa_usec_t playedUs = 0;
    // When the server has no time yet, the previous count stands.
    if (pa_stream_get_time(stream_, &playedUs) < 0) return;
    const auto deviceFrames =
        static_cast<std::int64_t>((playedUs * static_cast<pa_usec_t>(deviceRate_) + 500'000) / 1'000'000);
    const std::int64_t sourceFrames =
        deviceRate_ == sourceRate_ ? deviceFrames : deviceFrames * sourceRate_ / deviceRate_;
    // Clamped so the count never goes back and never passes what was written.
    const std::int64_t heard = std::clamp(sourceFrames, heard_, sourceWritten_);
    if (heard > heard_) sinceProgress_.start();
    heard_ = heard;
}

std::int64_t DeviceOutput::framesWanted() {
    const Lock lock(mainloop_);
    advance();
    // Nothing is wanted until the stream is ready, after finish, or once failed.
    if (!ready_ || finished_ || failure_ != Failure::None) return 0;
    const std::size_t writable = pa_stream_writable_size(stream_);
    // The library returns (size_t)-1 on error; that is taken as a lost stream.
    if (writable == static_cast<std::size_t>(-1)) {
        fail(Failure::Lost);
        return 0;
    }
    if (writable > 0) sinceProgress_.start();
    const auto deviceFrames = static_cast<std::int64_t>(writable / pa_frame_size(pa_stream_get_sample_spec(stream_)));
    // Converts bytes to device frames and then to source frames: 96000 bytes of stereo float is
    // 12000 device frames, or 24000 source frames when the source rate is twice the device rate.
    return deviceRate_ == sourceRate_ ? deviceFrames : deviceFrames * sourceRate_ / deviceRate_;
}

void DeviceOutput::write(const float *samples, std::int64_t frames) {
    if (frames <= 0 || !stream_ || finished_) return;
    // Counted in source frames, before any conversion.
    sourceWritten_ += frames;
    if (!converter_) {
        writeToStream(reinterpret_cast<const char *>(samples),
                      static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_) * sizeof(float));
        return;
    }
    // Cleared because convert appends to the buffer.
    converted_.clear();
    converter_->convert(samples, frames, converted_);
    writeToStream(converted_.constData(), static_cast<std::size_t>(converted_.size()));
}

void DeviceOutput::writeToStream(const char *bytes, std::size_t length) {
    if (length == 0) return;
    const Lock lock(mainloop_);
    if (!ready_ || failure_ != Failure::None) return;
    // With no free callback, PulseAudio copies the bytes, so converted_ can be reused at once.
    if (pa_stream_write(stream_, bytes, length, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
        fail(Failure::Lost);
        return;
    }
    // Counted in device frames; onDrained and drained rely on this count.
    deviceFramesWritten_ += static_cast<std::int64_t>(length / (sizeof(float) * static_cast<std::size_t>(channels_)));
}

void DeviceOutput::finish() {
    if (finished_ || !mainloop_) return;
    // Flushes the resampler's held tail before finished_ is set.
    if (converter_) {
        converted_.clear();
        converter_->flush(converted_);
        writeToStream(converted_.constData(), static_cast<std::size_t>(converted_.size()));
    }
    finished_ = true;
    sinceFinish_.start();
    const Lock lock(mainloop_);
    // Unheard time plus a grace period: 24000 frames left at 48000 Hz give 500 + 2000 = 2500 ms.
    // max(1, …) keeps a zero rate from dividing.
    drainDeadlineMs_ = (sourceWritten_ - heard_) * 1000 / std::max(1, sourceRate_) + kDrainGraceMs;
    // The server plays out what it holds, then answers; stopping before would cut the tail.
    if (ready_ && failure_ == Failure::None && deviceFramesWritten_ > 0)
        drainOperation_ = pa_stream_drain(stream_, &DeviceOutput::onDrained, this);
}

void DeviceOutput::onDrained(pa_stream *stream, int, void *self) {
    // On the main loop's thread, with the loop locked.
    auto *output = static_cast<DeviceOutput *>(self);
    pa_usec_t playedUs = 0;
    std::int64_t audible = 0;
    if (pa_stream_get_time(stream, &playedUs) >= 0) {
        const auto writtenUs =
            static_cast<std::int64_t>(output->deviceFramesWritten_ * 1'000'000 / output->deviceRate_);
        // What the server's clock has not reached yet, capped at one second: written 10.0 s and
        // played 9.8 s leave 200000 us, which drained waits out after the acknowledgment.
        audible = std::clamp<std::int64_t>(writtenUs - static_cast<std::int64_t>(playedUs), 0, kMaxAudibleAfterDrainUs);
    }
    output->audibleAfterDrainUs_ = audible;
    output->drainAcknowledged_ = true;
    output->sinceDrain_.start();
}

std::int64_t DeviceOutput::framesHeard() {
    const Lock lock(mainloop_);
    advance();
    return heard_;
}

bool DeviceOutput::drained() {
    const Lock lock(mainloop_);
    advance();
    if (!finished_ || failure_ != Failure::None) return false;
    if (!drained_) {
        // Done when nothing reached the device, when the acknowledged audible tail has passed, or
        // when the deadline from finish runs out.
        drained_ = deviceFramesWritten_ == 0 ||
                   (drainAcknowledged_ && sinceDrain_.nsecsElapsed() / 1000 >= audibleAfterDrainUs_) ||
                   sinceFinish_.elapsed() > drainDeadlineMs_;
    }
    if (drained_) heard_ = sourceWritten_;
    return drained_;
}

bool DeviceOutput::failed() {
    const Lock lock(mainloop_);
    advance();
    return failure_ != Failure::None;
}

int DeviceOutput::failureReason() const {
    // Reads the recorded failure without locking or advancing, so it reflects the last query.
    switch (failure_) {
    case Failure::None: return 0;
    case Failure::NoServer: return outputfailure::NoServer;
    case Failure::NotStarted: return outputfailure::NotStarted;
    case Failure::Stalled: return outputfailure::Stalled;
    case Failure::Lost: return outputfailure::Lost;
    }
    return 0;
}

void DeviceOutput::stop() {
    if (!mainloop_) return;
    {
        const Lock lock(mainloop_);
        // Cancelling the drain first keeps onDrained from being called for an output being torn
        // down.
        if (drainOperation_) {
            pa_operation_cancel(drainOperation_);
            pa_operation_unref(drainOperation_);
            drainOperation_ = nullptr;
        }
        if (stream_) {
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
    }
    // Ends the loop's thread; it never waits for the server.
    pa_threaded_mainloop_stop(mainloop_);
    pa_threaded_mainloop_free(mainloop_);
    mainloop_ = nullptr;
    // Cleared so that writes after stop are dropped in writeToStream.
    ready_ = false;
}

}  // namespace sonvera
