#pragma once

#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/samplefmt.h>
}

namespace sonvera {

// The frames of `planes` (packed or planar, in any of FFmpeg's sample
// formats) as interleaved float at full scale 1.0, into `out`.
void ToInterleavedFloat(const std::uint8_t *const *planes, AVSampleFormat format, int channels, int frames,
                        std::vector<float> &out);

}  // namespace sonvera
