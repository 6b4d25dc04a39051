#include "SampleConverter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace sonvera {

namespace {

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
    if (targetFormat == AV_SAMPLE_FMT_NONE || target.channelCount() <= 0 || target.sampleRate() <= 0) return nullptr;
    AVChannelLayout in{}, out{};
    av_channel_layout_default(&in, channels);
    av_channel_layout_default(&out, target.channelCount());
    SwrContext *context = nullptr;
    const int result = swr_alloc_set_opts2(&context, &out, targetFormat, target.sampleRate(), &in, AV_SAMPLE_FMT_FLT,
                                           sampleRate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (result < 0 || swr_init(context) < 0) {
        swr_free(&context);
        return nullptr;
    }
    return std::unique_ptr<SampleConverter>(new SampleConverter(context, target.bytesPerFrame()));
}

SampleConverter::SampleConverter(SwrContext *context, int targetFrameBytes)
    : context_(context), targetFrameBytes_(targetFrameBytes) {}

SampleConverter::~SampleConverter() { swr_free(&context_); }

void SampleConverter::convert(const float *samples, std::int64_t frames, QByteArray &out) {
    if (frames > 0) run(samples, frames, out);
}

void SampleConverter::flush(QByteArray &out) { run(nullptr, 0, out); }

void SampleConverter::run(const float *samples, std::int64_t frames, QByteArray &out) {
    const int capacity = swr_get_out_samples(context_, static_cast<int>(frames));
    if (capacity <= 0) return;
    const qsizetype before = out.size();
    out.resize(before + static_cast<qsizetype>(capacity) * targetFrameBytes_);
    auto *target = reinterpret_cast<uint8_t *>(out.data() + before);
    const auto *source = reinterpret_cast<const uint8_t *>(samples);
    const int converted =
        swr_convert(context_, &target, capacity, samples ? &source : nullptr, static_cast<int>(frames));
    out.resize(before + static_cast<qsizetype>(converted > 0 ? converted : 0) * targetFrameBytes_);
}

}  // namespace sonvera
