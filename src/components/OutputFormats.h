#pragma once

// The output formats: one row per format with everything the program knows
// about it that is not code. The writer, the settings, the settings dialog,
// the naming and the verification of outputs all read this table; a format's
// own code is its encoder plan (in the writer) and, for the formats that came
// with the program, a settings page of its own.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sonvera {

// A format's own identifier. The format selectors list kOutputFormats in
// order; param.ini keeps the selector position as OutputFormatIndex.
enum class OutputFormat { Mp3, Wma, Wav, Ogg, Mp2, Flac, Opus, M4a, Aiff, WavPack };

// Which tags the tag component writes into an output of the format.
enum class TagKind {
    None,       // the format holds no tags
    Id3,        // ID3v2.4 and ID3v1
    WavChunks,  // RIFF INFO and an ID3v2 chunk
    Asf,        // the ASF header
    Xiph,       // Vorbis comments (in Ogg Vorbis, FLAC, Opus)
    Mp4,        // MP4 atoms (ilst)
    Ape,        // an APEv2 tag
};

// How far the length a reader reports for a finished output may be from the
// frames written to it, both counted at the output's sample rate. A rate
// conversion may round the written count by a frame either way.
struct OutputLengthTolerance {
    std::int64_t fewer = 0;     // frames the output may hold fewer than were written
    std::int64_t more = 0;      // frames it may hold more: its last frame filled up with silence
    std::int64_t shortest = 0;  // frames even an output of the shortest source holds

    constexpr bool Accepts(std::int64_t writtenFrames, std::int64_t length) const {
        return length >= writtenFrames - fewer &&
               length <= (writtenFrames + more > shortest ? writtenFrames + more : shortest);
    }
};

// One choice of a setting: the value stored and the text shown for it.
struct FormatChoice {
    int value;
    const char *text;
};

// One setting of a format, kept under its key in the format's param.ini
// section. A format without a page of its own gets one made of its settings'
// captions and choices.
struct FormatSetting {
    const char *key;
    int defaultValue;
    const char *caption = nullptr;
    std::span<const FormatChoice> choices = {};
};

struct OutputFormatInfo {
    OutputFormat format;
    const char *name;       // in the format selectors: "MP3"
    const char *option;     // sonvera-convert --format: "mp3"
    const char *extension;  // of the output files: ".mp3"
    int code;               // AudioFile2::CreateOutput's format code
    TagKind tags;
    bool covers;          // its tags hold a picture
    bool canBeEmpty;      // an output of a source without audio is a valid file
    bool emptyKeepsTags;  // such an empty output still takes tags
    const char *section;  // of param.ini
    std::span<const FormatSetting> settings;
    // How exactly a reader finds the frames written, at an output sample rate.
    OutputLengthTolerance (*tolerance)(int sampleRate);
};

namespace formattable {

inline constexpr std::int64_t kRounding = 1;

constexpr OutputLengthTolerance Exact(int) { return {kRounding, kRounding}; }

inline constexpr FormatChoice kFrequencies[] = {{8000, "8000"},   {11025, "11025"}, {16000, "16000"}, {22050, "22050"},
                                                {24000, "24000"}, {32000, "32000"}, {44100, "44100"}, {48000, "48000"},
                                                {88200, "88200"}, {96000, "96000"}};
inline constexpr FormatChoice kChannels[] = {{1, "Mono"}, {2, "Stereo"}};
inline constexpr FormatChoice kPcmBits[] = {{16, "16"}, {24, "24"}};

inline constexpr FormatSetting kMp3[] = {{"Mp3Frequency", 44100}, {"Mp3Channels", 2}, {"Mp3Bitrate", 128},
                                         {"Mp3MaxBitrate", 192},  {"Mp3Quality", 7},  {"Mp3VbrEnabled", 0}};
inline constexpr FormatSetting kWma[] = {{"WmaProfileIndex", 39}};
inline constexpr FormatSetting kWav[] = {
    {"WavFrequency", 44100}, {"WavChannels", 2}, {"WavBitsPerSample", 16}, {"WavFormat", 0}};
inline constexpr FormatSetting kOgg[] = {{"OggFrequency", 44100}, {"OggChannels", 2},      {"OggNormalBitrate", 128},
                                         {"OggMinBitrate", 128},  {"OggMaxBitrate", 192},  {"OggQuality", 500},
                                         {"OggVbrEnabled", 0},    {"OggQualityEnabled", 0}};
inline constexpr FormatSetting kMp2[] = {{"Mp2Frequency", 44100}, {"Mp2Channels", 2}, {"Mp2Bitrate", 128}};
inline constexpr FormatSetting kFlac[] = {
    {"FlacFrequency", 44100}, {"FlacChannels", 2}, {"FlacBitsPerSample", 16}, {"FlacCompression", 5}};
inline constexpr FormatSetting kOpus[] = {
    {"OpusChannels", 2}, {"OpusBitrate", 128}, {"OpusMode", 0}, {"OpusComplexity", 10}};
inline constexpr FormatSetting kM4a[] = {
    {"M4aFrequency", 44100}, {"M4aChannels", 2}, {"M4aBitrate", 128}, {"M4aQuality", 5}, {"M4aQualityEnabled", 0}};

inline constexpr FormatSetting kAiff[] = {{"AiffFrequency", 44100, "Frequency(Hz):", kFrequencies},
                                          {"AiffChannels", 2, "Channels:", kChannels},
                                          {"AiffBitsPerSample", 16, "Bits Per Sample:", kPcmBits}};

// clang-format off
inline constexpr FormatChoice kWavPackLevels[] = {
    {0, "0 (fastest)"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}, {5, "5"}, {6, "6"}, {7, "7"}, {8, "8 (smallest)"}};
// clang-format on
inline constexpr FormatSetting kWavPack[] = {{"WvFrequency", 44100, "Frequency(Hz):", kFrequencies},
                                             {"WvChannels", 2, "Channels:", kChannels},
                                             {"WvBitsPerSample", 16, "Bits Per Sample:", kPcmBits},
                                             {"WvCompression", 1, "Compression:", kWavPackLevels}};

}  // namespace formattable

// MP3 (the LAME tag states the encoder's delay and padding), OGG and Opus (the
// last granule position, less Opus's pre-skip), FLAC (its stream information)
// and M4A (the edit list leaves AAC's priming and padding out) are exact; MP2
// and WMA end on a whole encoder frame, WAV on a whole block (MS ADPCM, GSM;
// PCM is exact).
inline constexpr std::array kOutputFormats = {
    OutputFormatInfo{OutputFormat::Mp3, "MP3", "mp3", ".mp3", 2, TagKind::Id3, true, false, false, "mp3",
                     formattable::kMp3, formattable::Exact},
    OutputFormatInfo{OutputFormat::Wma, "WMA", "wma", ".wma", 11, TagKind::Asf, true, true, true, "wma",
                     formattable::kWma,
                     [](int sampleRate) -> OutputLengthTolerance {
                         const std::int64_t frame = sampleRate <= 16000 ? 512 : sampleRate <= 22050 ? 1024 : 2048;
                         return {formattable::kRounding, frame - 1 + formattable::kRounding};
                     }},
    // FFmpeg reads the chunks after an empty data chunk as audio: an empty WAV keeps no tags.
    OutputFormatInfo{OutputFormat::Wav, "WAV", "wav", ".wav", 1, TagKind::WavChunks, false, true, false, "wav",
                     formattable::kWav,
                     [](int) -> OutputLengthTolerance {  // an MS ADPCM block of mono
                         return {formattable::kRounding, 2036 - 1 + formattable::kRounding};
                     }},
    OutputFormatInfo{OutputFormat::Ogg, "OGG", "ogg", ".ogg", 6, TagKind::Xiph, true, true, true, "ogg",
                     formattable::kOgg, formattable::Exact},
    OutputFormatInfo{OutputFormat::Mp2, "MP2", "mp2", ".mp2", 12, TagKind::Id3, true, false, false, "mp2",
                     formattable::kMp2,
                     [](int) -> OutputLengthTolerance {  // a stream is two frames at least
                         return {formattable::kRounding, 1152 - 1 + formattable::kRounding, 2 * 1152};
                     }},
    OutputFormatInfo{OutputFormat::Flac, "FLAC", "flac", ".flac", 13, TagKind::Xiph, true, true, true, "flac",
                     formattable::kFlac, formattable::Exact},
    OutputFormatInfo{OutputFormat::Opus, "OPUS", "opus", ".opus", 14, TagKind::Xiph, true, false, false, "opus",
                     formattable::kOpus, formattable::Exact},
    OutputFormatInfo{OutputFormat::M4a, "M4A", "m4a", ".m4a", 15, TagKind::Mp4, true, false, false, "m4a",
                     formattable::kM4a, formattable::Exact},
    // PCM in big-endian order, the tags in an ID3v2 chunk.
    OutputFormatInfo{OutputFormat::Aiff, "AIFF", "aiff", ".aiff", 16, TagKind::Id3, true, true, true, "aiff",
                     formattable::kAiff, formattable::Exact},
    // Lossless; the first block states the length. A stream without audio is no valid file.
    OutputFormatInfo{OutputFormat::WavPack, "WAVPACK", "wv", ".wv", 17, TagKind::Ape, true, false, false, "wv",
                     formattable::kWavPack, formattable::Exact},
};

inline constexpr int kOutputFormatCount = static_cast<int>(kOutputFormats.size());

namespace outputformats_detail {
constexpr bool Consistent() {
    for (std::size_t i = 0; i < kOutputFormats.size(); ++i) {
        // Rows in identifier order.
        if (static_cast<std::size_t>(kOutputFormats[i].format) != i) return false;
        if (kOutputFormats[i].code <= 0) return false;  // 0 is "no format"
        for (std::size_t j = 0; j < i; ++j) {
            if (kOutputFormats[i].code == kOutputFormats[j].code) return false;
            if (std::string_view(kOutputFormats[i].extension) == kOutputFormats[j].extension) return false;
            if (std::string_view(kOutputFormats[i].option) == kOutputFormats[j].option) return false;
            if (std::string_view(kOutputFormats[i].section) == kOutputFormats[j].section) return false;
        }
    }
    return true;
}
}  // namespace outputformats_detail
static_assert(outputformats_detail::Consistent(),
              "output formats: rows in identifier order; codes, extensions, options and sections unique");

constexpr const OutputFormatInfo &InfoOf(OutputFormat format) {
    return kOutputFormats[static_cast<std::size_t>(format)];
}

// The format at a selector position; nullptr for none (-1) or past the end.
constexpr const OutputFormatInfo *OutputFormatAt(int item) {
    return item >= 0 && item < kOutputFormatCount ? &kOutputFormats[static_cast<std::size_t>(item)] : nullptr;
}

// The selector position of a format.
constexpr int SelectorItemOf(OutputFormat format) { return static_cast<int>(format); }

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

// A format's setting by its key; nullptr when the format has none of that name.
constexpr const FormatSetting *SettingOf(OutputFormat format, std::string_view key) {
    for (const FormatSetting &setting : InfoOf(format).settings)
        if (key == setting.key) return &setting;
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
