#pragma once

#include <cstdint>
#include <string>

namespace sonvera {

// A source that ends more than this many frames before the length its header
// announces was cut off (a broken download or copy). Encoder delay and
// padding and a container's rounding are far less: half a second, or 1 % of
// long sources.
std::int64_t CutOffMargin(std::int64_t announcedFrames, int sampleRate);

// "The source ends at 00:00:01.9 of the 00:00:20.0 its header announces".
std::string CutOffReason(std::int64_t readFrames, std::int64_t announcedFrames, int sampleRate);

}  // namespace sonvera
