#pragma once

#include <string>

namespace sonvera {

// File systems hold names of at most this many bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// Text from tags made fit for one name: no '/' that would leave the folder,
// no character that makes the name invalid elsewhere, no control character
// (a line break, an escape sequence); each becomes '_'.
std::string CleanForFileName(std::string text);

// A name composed from tags never makes a hidden file, nor "." or "..".
std::string VisibleName(std::string name);

// The first maxBytes bytes of UTF-8 text, never splitting a character.
std::string CutToBytes(std::string text, std::size_t maxBytes);

// A base name shortened to leave room for a numbering suffix and the extension.
std::string FitFileName(std::string base, const std::string &extension);

}  // namespace sonvera
