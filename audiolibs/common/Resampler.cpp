#include "Resampler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

extern "C" {
#include <libavutil/opt.h>
}

#include "FfmpegReader.h"
#include "components/ComponentError.h"

namespace sonvera {

namespace {

// Centre and surrounds at -3 dB into the sides, as the ITU-R BS.775 stereo
// downmix has them; the LFE stays out.
constexpr double kCentreLevel = M_SQRT1_2;
constexpr double kSurroundLevel = M_SQRT1_2;
constexpr double kLfeLevel = 0;

// The standard matrix, one row of input weights per output channel; empty
// when the counts agree or the layouts have no standard mix (swr_init
// refuses those).
std::vector<double> standardMatrix(const AVChannelLayout &in, const AVChannelLayout &out) {
    const int inChannels = in.nb_channels, outChannels = out.nb_channels;
    if (inChannels == outChannels) return {};
    if (inChannels == 1 && outChannels == 2) return {1.0, 1.0};
    if (inChannels == 2 && outChannels == 1) return {0.5, 0.5};
    // libswresample may touch a whole square of its largest channel count
    // (64) at the given stride, so it gets one; our rows are copied out of it.
    constexpr int kSide = 64;
    std::vector<double> square(static_cast<std::size_t>(kSide) * kSide);
    // A maximum of INT_MAX: no scaling down of the whole matrix.
    if (swr_build_matrix2(&in, &out, kCentreLevel, kSurroundLevel, kLfeLevel, INT_MAX, 1.0, square.data(), kSide,
                          AV_MATRIX_ENCODING_NONE, nullptr) < 0)
        return {};
    std::vector<double> matrix(static_cast<std::size_t>(inChannels) * outChannels);
    for (int o = 0; o < outChannels; ++o)
        for (int i = 0; i < inChannels; ++i)
            matrix[static_cast<std::size_t>(o * inChannels + i)] = square[static_cast<std::size_t>(o * kSide + i)];
    return matrix;
}

// The largest sum of weights into one output; 1 without a matrix.
double loudestOf(const std::vector<double> &matrix, int inChannels) {
    if (matrix.empty()) return 1;
    double loudest = 0;
    for (std::size_t row = 0; row < matrix.size(); row += static_cast<std::size_t>(inChannels)) {
        double sum = 0;
        for (int i = 0; i < inChannels; ++i) sum += std::fabs(matrix[row + static_cast<std::size_t>(i)]);
        loudest = std::max(loudest, sum);
    }
    return loudest;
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
    if (mix == Mix::Standard) {
        const std::vector<double> matrix = standardMatrix(inLayout_.value, outLayout.value);
        if (!matrix.empty() && (err = swr_set_matrix(context, matrix.data(), inLayout_.value.nb_channels)) < 0)
            fail(err);
        loudestMix_ = loudestOf(matrix, inLayout_.value.nb_channels);
    }
    setRateConversion(context, inRate, outRate);
    setDither(context, outFormat, ditherBits);
    err = swr_init(context);
    if (err < 0) fail(err);
}

double Resampler::loudestStandardMix(const AVChannelLayout &inLayout, int outChannels) {
    OwnedChannelLayout outLayout;
    av_channel_layout_default(&outLayout.value, outChannels);
    return loudestOf(standardMatrix(inLayout, outLayout.value), inLayout.nb_channels);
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
