#include "SourceType.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace sonvera {
namespace {

constexpr std::array<const char *, 9> kClassicTypes = {"MP3", "MP2", "MP1", "WAV", "WMA", "OGG", "AVI", "MPC", "MP+"};

// Lossless and newer lossy files that the FFmpeg reader decodes and TagLib
// tags, and the other names the shared MIME database gives the types the
// desktop entry offers to open (a file manager hands us those too). Both
// readers tell the format by the content, so a name only has to be let in.
// Raw ADTS .aac is left out: its length is only estimated from the bitrate
// and its encoder delay is never removed.
constexpr std::array<const char *, 20> kOtherTypes = {"FLAC", "OGA",  "OPUS", "M4A",  "MP4", "WV",   "AIF",
                                                      "AIFF", "AIFC", "APE",  "MPGA", "F4A", "M4V",  "F4V",
                                                      "LRV",  "DIVX", "AVF",  "MPP",  "WVP", "AIFFC"};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::string ClassifySourceType(const std::string &path) {
    const auto dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? path : path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const char *type : kClassicTypes)
        if (extension == type) return extension;
    for (const char *type : kOtherTypes)
        if (extension == type) return extension;
    if (extension == "CUE") return extension;
    return "UNSUPPORT";
}

bool IsWmaSourceType(const std::string &type) {
    return type.size() == 3 && std::toupper(static_cast<unsigned char>(type[0])) == 'W' &&
           std::toupper(static_cast<unsigned char>(type[1])) == 'M' &&
           std::toupper(static_cast<unsigned char>(type[2])) == 'A';
}

std::string OtherAudioFilterEntry() {
    std::string names, patterns;
    for (const char *type : kOtherTypes) {
        const std::string pattern = "*." + lower(type);
        names += (names.empty() ? "" : ", ") + pattern;
        patterns += (patterns.empty() ? "" : ";") + pattern;
    }
    return "Other audio files(" + names + ")|" + patterns + "|";
}

std::string CueSheetFilterEntry() { return "Cue sheets(*.cue)|*.cue|"; }

}  // namespace sonvera
