#pragma once

#include <cstddef>
#include <vector>

namespace sonvera {

// Decoded audio handed from a reader to a writer or the player: interleaved
// float samples in [-1, 1], channels x frames elements. An empty block marks
// the end of a source.
struct SampleBlock {
    std::vector<float> samples;

    std::size_t elementCount() const { return samples.size(); }
    bool empty() const { return samples.empty(); }
};

// The word length that readers give for floating point samples (float PCM and
// every lossy codec): more than any integer output holds.
inline constexpr int kFloatSampleBits = 64;

}  // namespace sonvera
