/*
 * Wraps a Resampler that turns interleaved float frames into a target device format. create checks
 * the target and builds the resampler. convert and flush both go through run, which grows the
 * output by the resampler's room, converts into the tail and trims it to the frames produced.
 */
#include "SampleConverter.h"

#include "Resampler.h"
#include "components/ComponentError.h"

namespace sonvera {

namespace {

// Formats with no FFmpeg counterpart give AV_SAMPLE_FMT_NONE, and create then refuses them.
AVSampleFormat toFfmpeg(QAudioFormat::SampleFormat format) {
    switch (format) {
    case QAudioFormat::UInt8: return AV_SAMPLE_FMT_U8;
    case QAudioFormat::Int16: return AV_SAMPLE_FMT_S16;
    case QAudioFormat::Int32: return AV_SAMPLE_FMT_S32;
    case QAudioFormat::Float: return AV_SAMPLE_FMT_FLT;
    default: return AV_SAMPLE_FMT_NONE;
    }
}

}  // namespace

std::unique_ptr<SampleConverter> SampleConverter::create(int sampleRate, int channels, const QAudioFormat &target) {
    const AVSampleFormat targetFormat = toFfmpeg(target.sampleFormat());
    if (targetFormat == AV_SAMPLE_FMT_NONE || channels <= 0 || target.channelCount() <= 0 || target.sampleRate() <= 0)
        return nullptr;
    OwnedChannelLayout in;
    // The input takes the default layout for its channel count, which the ByLayout mix uses to map
    // onto the target's channels.
    av_channel_layout_default(&in.value, channels);
    try {
        auto resampler =
            std::make_unique<Resampler>(in.value, AV_SAMPLE_FMT_FLT, sampleRate, target.channelCount(), targetFormat,
                                        target.sampleRate(), Resampler::Mix::ByLayout, "AudioPlayer2");
        return std::unique_ptr<SampleConverter>(new SampleConverter(std::move(resampler), target.bytesPerFrame()));
    } catch (const ComponentError &) {
        return nullptr;
    }
}

SampleConverter::SampleConverter(std::unique_ptr<Resampler> resampler, int targetFrameBytes)
    : resampler_(std::move(resampler)), targetFrameBytes_(targetFrameBytes) {}

SampleConverter::~SampleConverter() = default;

void SampleConverter::convert(const float *samples, std::int64_t frames, QByteArray &out) {
    // Zero or negative counts append nothing; only flush runs the resampler without input.
    if (frames > 0) run(samples, frames, out);
}

// A null source drains what the resampler still holds.
void SampleConverter::flush(QByteArray &out) { run(nullptr, 0, out); }

void SampleConverter::run(const float *samples, std::int64_t frames, QByteArray &out) {
    // Room is the most output frames this call can yield; when it is zero, out stays untouched.
    const int room = resampler_->room(static_cast<int>(frames));
    if (room <= 0) return;
    const qsizetype before = out.size();
    // Grows first and trims after: room 1000 at 8 bytes per frame adds 8000 bytes, and 960 frames
    // converted leave 7680.
    out.resize(before + static_cast<qsizetype>(room) * targetFrameBytes_);
    auto *target = reinterpret_cast<std::uint8_t *>(out.data() + before);
    const auto *source = reinterpret_cast<const std::uint8_t *>(samples);
    int converted = 0;
    // The device thread has no one to hand an error to; a failed block is left out, as silence.
    try {
        converted = resampler_->convert(&target, room, samples ? &source : nullptr, static_cast<int>(frames));
    } catch (const ComponentError &) {
    }
    out.resize(before + static_cast<qsizetype>(converted) * targetFrameBytes_);
}

}  // namespace sonvera
