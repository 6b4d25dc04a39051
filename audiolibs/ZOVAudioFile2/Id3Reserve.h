#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sonvera {

// Bytes of ID3v2 tag written before the audio of MPEG outputs.
constexpr std::size_t kReservedId3v2Size = 4096;

// An ID3v2.4 tag holding only the encoder's name and padding. Written before
// the audio, it lets the tags written after encoding replace it in place
// instead of moving every byte of a long file behind a new tag.
std::vector<std::uint8_t> ReservedId3v2Tag(const std::string &encoder);

}  // namespace sonvera
