#include "Resampler.h"

extern "C" {
#include <libavutil/opt.h>
}

#include "FfmpegReader.h"
#include "components/ComponentError.h"

namespace sonvera {

namespace {

void setLevelKeepingMatrix(SwrContext *swr, int inChannels, int outChannels) {
    if (inChannels == 1 && outChannels == 2) {
        const double matrix[2] = {1.0, 1.0};
        swr_set_matrix(swr, matrix, 1);
    } else if (inChannels == 2 && outChannels == 1) {
        const double matrix[2] = {0.5, 0.5};
        swr_set_matrix(swr, matrix, 2);
    } else if (inChannels != outChannels) {
        av_opt_set_double(swr, "rematrix_maxval", 1.0, 0);
    }
}

// soxr's precision in bits: its "very high quality", with stopband
// attenuation far below what 24-bit output can hold.
constexpr double kSoxrPrecision = 28;

void setRateConversion(SwrContext *swr, int inRate, int outRate) {
    if (inRate == outRate) return;
    av_opt_set_int(swr, "resampler", SWR_ENGINE_SOXR, 0);
    av_opt_set_double(swr, "precision", kSoxrPrecision, 0);
}

// TPDF dither of one step at `bits`, for integer output only; float output
// keeps every bit it was given.
void setDither(SwrContext *swr, AVSampleFormat outFormat, int bits) {
    const AVSampleFormat packed = av_get_packed_sample_fmt(outFormat);
    if (bits <= 0 || bits > av_get_bytes_per_sample(outFormat) * 8 || packed == AV_SAMPLE_FMT_FLT ||
        packed == AV_SAMPLE_FMT_DBL)
        return;
    av_opt_set_int(swr, "dither_method", SWR_DITHER_TRIANGULAR, 0);
    // 24-bit samples travel in 32-bit words: the step is that of the 24th bit.
    if (packed == AV_SAMPLE_FMT_S32) av_opt_set_int(swr, "output_sample_bits", bits, 0);
}

}  // namespace

Resampler::Resampler(const AVChannelLayout &inLayout, AVSampleFormat inFormat, int inRate, int outChannels,
                     AVSampleFormat outFormat, int outRate, Mix mix, const std::string &interfaceName, int ditherBits)
    : inFormat_(inFormat), inRate_(inRate), interface_(interfaceName) {
    int err = av_channel_layout_copy(&inLayout_.value, &inLayout);
    if (err < 0) fail(err);
    OwnedChannelLayout outLayout;
    av_channel_layout_default(&outLayout.value, outChannels);
    SwrContext *context = nullptr;
    err = swr_alloc_set_opts2(&context, &outLayout.value, outFormat, outRate, &inLayout_.value, inFormat, inRate, 0,
                              nullptr);
    context_.reset(context);
    if (err < 0) fail(err);
    if (mix == Mix::KeepLevel) setLevelKeepingMatrix(context, inLayout_.value.nb_channels, outChannels);
    setRateConversion(context, inRate, outRate);
    setDither(context, outFormat, ditherBits);
    err = swr_init(context);
    if (err < 0) fail(err);
}

bool Resampler::takes(const AVChannelLayout &layout, AVSampleFormat format, int rate) const {
    return format == inFormat_ && rate == inRate_ && av_channel_layout_compare(&layout, &inLayout_.value) == 0;
}

int Resampler::room(int frames) const { return swr_get_out_samples(context_.get(), frames); }

int Resampler::convert(std::uint8_t *const *out, int room, const std::uint8_t *const *in, int frames) {
    const int produced = swr_convert(context_.get(), const_cast<std::uint8_t **>(out), room,
                                     const_cast<const std::uint8_t **>(in), frames);
    if (produced < 0) fail(produced);
    return produced;
}

void Resampler::reset() {
    const int err = swr_init(context_.get());
    if (err < 0) fail(err);
}

void Resampler::fail(int error) const {
    throw ComponentError(hr::E_FAIL_, interface_, "Cannot convert the samples: " + FfmpegErrorText(error));
}

}  // namespace sonvera
