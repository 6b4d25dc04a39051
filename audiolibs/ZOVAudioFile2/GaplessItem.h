#pragma once

#include <cstdint>
#include <string>

namespace sonvera {

// An AAC stream's samples as a gapless player needs them: the encoder's
// priming before the audio, its padding after it, and the audio's length.
struct GaplessCounts {
    std::int64_t priming = 0;
    std::int64_t padding = 0;
    std::int64_t length = 0;
};

// The name and text of the iTunes item that states them ("iTunSMPB").
extern const char *const kGaplessItemName;
std::string GaplessItemText(const GaplessCounts &counts);

// Adds the item to a finished MP4 file, for players that read the counts
// there instead of from the edit list. Throws the writer's error when the
// file cannot be rewritten.
void AddGaplessItem(const std::string &path, const GaplessCounts &counts);

}  // namespace sonvera
