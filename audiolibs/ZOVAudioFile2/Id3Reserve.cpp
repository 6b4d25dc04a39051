#include "Id3Reserve.h"

#include <algorithm>

namespace sonvera {
namespace {

constexpr std::size_t kHeaderSize = 10;

// ID3v2.4 sizes are 28-bit numbers stored 7 bits per byte.
void putSyncSafe(std::uint8_t *out, std::size_t value) {
    for (int i = 3; i >= 0; --i) {
        out[i] = static_cast<std::uint8_t>(value & 0x7f);
        value >>= 7;
    }
}

}  // namespace

std::vector<std::uint8_t> ReservedId3v2Tag(const std::string &encoder) {
    std::vector<std::uint8_t> tag(kReservedId3v2Size, 0);
    std::copy_n("ID3\x04\x00\x00", 6, tag.begin());
    putSyncSafe(&tag[6], kReservedId3v2Size - kHeaderSize);

    // A tag must hold at least one frame; the rest of the room is padding.
    const std::string text = encoder.substr(0, 255);
    std::uint8_t *frame = &tag[kHeaderSize];
    std::copy_n("TSSE", 4, frame);
    putSyncSafe(frame + 4, 1 + text.size());
    frame[10] = 3;  // UTF-8
    std::copy(text.begin(), text.end(), frame + 11);
    return tag;
}

}  // namespace sonvera
