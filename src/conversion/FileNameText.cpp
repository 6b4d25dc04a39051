/*
 * Makes tag text usable as a file name. Forbidden bytes are replaced, a leading dot is avoided,
 * and UTF-8 is shortened to a byte limit without splitting a character.
 */
#include "FileNameText.h"

#include <algorithm>

namespace sonvera {

std::string CleanForFileName(std::string text) {
    std::replace_if(
        text.begin(), text.end(),
        [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < 0x20 || byte == 0x7F || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' ||
                   c == '"' || c == '<' || c == '>' || c == '|';
        },
        '_');
    return text;
}

std::string VisibleName(std::string name) {
    // Only the first character is changed, so ".." becomes "_." and ".mp3" becomes "_mp3".
    if (!name.empty() && name.front() == '.') name.front() = '_';
    return name;
}

std::string CutToBytes(std::string text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text;
}

std::string FitFileName(std::string base, const std::string &extension) {
    constexpr std::size_t kSuffixRoom = 6;
    // For example, with ".mp3" the base keeps at most 255 - 6 - 4 = 245 bytes.
    return CutToBytes(std::move(base), kMaxFileNameBytes - kSuffixRoom - extension.size());
}

}  // namespace sonvera
