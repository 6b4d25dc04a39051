#pragma once

// The output formats: everything the program and the writer know about one
// format that is not code. A format is added here; the places that need
// behaviour of their own (the writer's plan, the settings handed to the
// writer, the settings page) switch over OutputFormat, so the compiler names
// every one of them that lacks the new format.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace sonvera {

// The formats by their position in the format selectors, which param.ini
// keeps as OutputFormatIndex.
enum class OutputFormat { Mp3 = 0, Wma = 1, Wav = 2, Ogg = 3, Mp2 = 4, Flac = 5, Opus = 6, M4a = 7 };

// Which tags the tag component writes into an output of the format.
enum class TagKind {
    None,      // the format holds no tags
    Id3,       // ID3v2.4 and ID3v1
    WavChunks, // RIFF INFO and an ID3v2 chunk
    Asf,       // the ASF header
    Xiph,      // Vorbis comments (in Ogg Vorbis, FLAC, Opus)
    Mp4,       // MP4 atoms (ilst)
};

struct OutputFormatInfo {
    OutputFormat format;
    const char *name;       // in the format selectors: "MP3"
    const char *option;     // sonvera-convert --format: "mp3"
    const char *extension;  // of the output files: ".mp3"
    int code;               // AudioFile2::CreateOutput's format code
    TagKind tags;
};

inline constexpr std::array kOutputFormats = {
    OutputFormatInfo{OutputFormat::Mp3, "MP3", "mp3", ".mp3", 2, TagKind::Id3},
    OutputFormatInfo{OutputFormat::Wma, "WMA", "wma", ".wma", 11, TagKind::Asf},
    OutputFormatInfo{OutputFormat::Wav, "WAV", "wav", ".wav", 1, TagKind::WavChunks},
    OutputFormatInfo{OutputFormat::Ogg, "OGG", "ogg", ".ogg", 6, TagKind::Xiph},
    OutputFormatInfo{OutputFormat::Mp2, "MP2", "mp2", ".mp2", 12, TagKind::Id3},
    OutputFormatInfo{OutputFormat::Flac, "FLAC", "flac", ".flac", 13, TagKind::Xiph},
    OutputFormatInfo{OutputFormat::Opus, "OPUS", "opus", ".opus", 14, TagKind::Xiph},
    OutputFormatInfo{OutputFormat::M4a, "M4A", "m4a", ".m4a", 15, TagKind::Mp4},
};

inline constexpr int kOutputFormatCount = static_cast<int>(kOutputFormats.size());

namespace outputformats_detail {
constexpr bool Consistent() {
    for (std::size_t i = 0; i < kOutputFormats.size(); ++i) {
        if (static_cast<std::size_t>(kOutputFormats[i].format) != i) return false;  // rows in selector order
        if (kOutputFormats[i].code <= 0) return false;  // 0 is "no format"
        for (std::size_t j = 0; j < i; ++j) {
            if (kOutputFormats[i].code == kOutputFormats[j].code) return false;
            if (std::string_view(kOutputFormats[i].extension) == kOutputFormats[j].extension) return false;
            if (std::string_view(kOutputFormats[i].option) == kOutputFormats[j].option) return false;
        }
    }
    return true;
}
}  // namespace outputformats_detail
static_assert(outputformats_detail::Consistent(),
              "output formats: rows in selector order, codes, extensions and options unique");

constexpr const OutputFormatInfo &InfoOf(OutputFormat format) {
    return kOutputFormats[static_cast<std::size_t>(format)];
}

// The format at a selector position; nullptr for none (-1) or past the end.
constexpr const OutputFormatInfo *OutputFormatAt(int item) {
    return item >= 0 && item < kOutputFormatCount ? &kOutputFormats[static_cast<std::size_t>(item)] : nullptr;
}

// The format that CreateOutput knows by a code; nullptr for an unknown code.
constexpr const OutputFormatInfo *OutputFormatWithCode(int code) {
    for (const OutputFormatInfo &info : kOutputFormats)
        if (info.code == code) return &info;
    return nullptr;
}

// The format whose output files have an extension (lower case, with the dot).
constexpr const OutputFormatInfo *OutputFormatWithExtension(std::string_view extension) {
    for (const OutputFormatInfo &info : kOutputFormats)
        if (extension == info.extension) return &info;
    return nullptr;
}

// The format sonvera-convert names by an option value (lower case).
constexpr const OutputFormatInfo *OutputFormatWithOption(std::string_view option) {
    for (const OutputFormatInfo &info : kOutputFormats)
        if (option == info.option) return &info;
    return nullptr;
}

// Whether the outputs of a selector position carry the job's tags, so that the
// tag editor and names made from tags apply. No format chosen yet (-1) counts,
// as the selection is made before anything is converted.
constexpr bool OutputItemCarriesTags(int item) {
    const OutputFormatInfo *info = OutputFormatAt(item);
    return info ? info->tags != TagKind::None : item < 0;
}

// The options joined for a usage text: "mp3, wma, wav, ogg or mp2" with
// separator ", " and last separator " or "; "mp3|wma|wav|ogg|mp2" with "|" twice.
inline std::string OutputFormatOptions(std::string_view separator, std::string_view lastSeparator) {
    std::string text;
    for (int i = 0; i < kOutputFormatCount; ++i) {
        if (i > 0) text += i + 1 == kOutputFormatCount ? lastSeparator : separator;
        text += kOutputFormats[static_cast<std::size_t>(i)].option;
    }
    return text;
}

}  // namespace sonvera
