/*
 * Converts one block of audio in any packed or planar FFmpeg sample format to interleaved float.
 * The public function picks the element type from the format, Convert finds each sample's bytes
 * frame by frame, and Scaled maps one sample to float.
 */
#include "FloatSamples.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace sonvera {
namespace {

template <typename T>
float Scaled(const std::uint8_t *at) {
    // The value is read with memcpy, so the bytes need no alignment for T. Unsigned 8-bit is
    // centred at 128, so 0 gives -1.0. Signed types are divided by 2 to the power of bits minus
    // one, so int16 -32768 gives -1.0 and 16384 gives 0.5; the division is done in double to keep
    // 64-bit values precise.
    T value;
    std::memcpy(&value, at, sizeof value);
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return (static_cast<float>(value) - 128.0f) / 128.0f;
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<float>(value);
    else
        return static_cast<float>(static_cast<double>(value) / (static_cast<double>(1ULL << (sizeof(T) * 8 - 1))));
}

template <typename T>
void Convert(const std::uint8_t *const *planes, bool planar, int channels, int frames, float *out) {
    for (int frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < channels; ++channel) {
            // A planar block keeps each channel in its own plane, while a packed block interleaves
            // them in plane 0, so stereo frame 3, channel 1 is element 3*2+1=7.
            const std::uint8_t *at =
                planar ? planes[channel] + static_cast<std::size_t>(frame) * sizeof(T)
                       : planes[0] + (static_cast<std::size_t>(frame) * channels + channel) * sizeof(T);
            *out++ = Scaled<T>(at);
        }
}

}  // namespace

void ToInterleavedFloat(const std::uint8_t *const *planes, AVSampleFormat format, int channels, int frames,
                        std::vector<float> &out) {
    out.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    // Folding planar formats to packed lets one case serve both layouts, since the layout is
    // already kept in planar. An unknown format gives silence of the full size.
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8: Convert<std::uint8_t>(planes, planar, channels, frames, out.data()); break;
    case AV_SAMPLE_FMT_S16: Convert<std::int16_t>(planes, planar, channels, frames, out.data()); break;
    case AV_SAMPLE_FMT_S32: Convert<std::int32_t>(planes, planar, channels, frames, out.data()); break;
    case AV_SAMPLE_FMT_S64: Convert<std::int64_t>(planes, planar, channels, frames, out.data()); break;
    case AV_SAMPLE_FMT_FLT: Convert<float>(planes, planar, channels, frames, out.data()); break;
    case AV_SAMPLE_FMT_DBL: Convert<double>(planes, planar, channels, frames, out.data()); break;
    default: out.assign(out.size(), 0.0f); break;
    }
}

}  // namespace sonvera
