#pragma once

// The values the settings pages offer, for the options that set them and the
// reference of param.ini's keys.
#include <span>

namespace sonvera::settingvalues {

inline constexpr int kBitrates[] = {8, 16, 24, 32, 48, 56, 64, 96, 112, 128, 160, 192, 224, 256, 320};
inline constexpr int kOpusBitrates[] = {6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 160, 192, 256, 320, 384, 448, 510};
inline constexpr int kWavBits[] = {2, 3, 4, 5, 8, 16, 24, 32};
inline constexpr int kLosslessBits[] = {16, 24};
inline constexpr int kChannels[] = {1, 2};
inline constexpr int kMp3Qualities[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
inline constexpr int kOggQualities[] = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
inline constexpr int kM4aQualities[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
inline constexpr int kFlacLevels[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};

}  // namespace sonvera::settingvalues
