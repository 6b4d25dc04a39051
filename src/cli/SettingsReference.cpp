/*
 * Builds, once, the reference of every param.ini key the program knows. The general keys come
 * first, then each format's keys in table order, then the window keys, each with a description of
 * its values and its default. FindSetting searches it case-insensitively for --set.
 * SettingsReferenceRoff renders it as the manual's list of settings, and ReferenceFiles' main puts
 * the same names into the shell completions.
 */
#include "SettingsReference.h"

#include <QString>
#include <span>

#include "SettingValues.h"
#include "components/OutputFormats.h"
#include "settings/OutputSettings.h"

namespace sonvera {
namespace {

namespace values = settingvalues;

std::string Listed(std::span<const int> numbers) {
    std::string text;
    for (const int number : numbers) text += (text.empty() ? "" : ", ") + std::to_string(number);
    return text;
}

// A choice's text follows its number only when the two differ: a choice {1, "1"} gives "1", and
// {1, "Mono"} gives "1 Mono".
std::string Listed(std::span<const FormatChoice> choices) {
    std::string text;
    for (const FormatChoice &choice : choices) {
        text += (text.empty() ? "" : ", ") + std::to_string(choice.value);
        if (std::to_string(choice.value) != choice.text) text += std::string(" ") + choice.text;
    }
    return text;
}

// Pairs each format's SelectorItemOf value with its --format spelling, joined by ", ".
std::string FormatPositions() {
    std::string text;
    for (const OutputFormatInfo &format : kOutputFormats)
        text += (text.empty() ? "" : ", ") + std::to_string(SelectorItemOf(format.format)) + " " + format.option;
    return text;
}

bool EndsWith(std::string_view text, std::string_view end) { return text.ends_with(end); }

// What a key holds. Keys without choices in the format table are described here.
std::string ValuesOf(std::string_view key, const FormatSetting *setting) {
    // Precedence: the format table's choices, then the kKnown descriptions, then the suffix rules,
    // else "".
    if (setting && !setting->choices.empty()) return Listed(setting->choices);
    const std::string bitrates = "kbit/s: " + Listed(values::kBitrates);
    // clang-format off
    const std::pair<std::string_view, std::string> kKnown[] = {
        {"OutputFormatIndex", "the format: " + FormatPositions()},
        {"OutputPath", "the output folder"},
        {"OutputFileNameIndex", "0 the source's file name, 1 a name made from the tags (RenameOutputFileIndex)"},
        {"RenameOutputFileIndex", "0 Title, 1 Title(Artist), 2 Title - Artist, 3 Artist - Title, 4 NamingPattern"},
        {"NamingPattern", std::string("names and folders from the tags (see --naming-pattern); default ") +
                              kDefaultNamingPattern},
        {"OutputBesideSource", "0 outputs go to OutputPath, 1 each output goes to its source's folder"},
        {"JobsAtOnce", "0 one per processor core, or 1 to " + std::to_string(kMaxJobsAtOnce)},
        {"KeepFolderTree", "0 no, 1 outputs keep the folders below an added folder"},
        {"ExistingOutputs", "where a file has an output's name: 0 number the output, 1 skip the job, 2 replace the file"},
        {"Dither", "0 round, 1 TPDF dither where the output has fewer bits per sample than the source"},
        {"ReplayGain", "1 measures every output's loudness and writes ReplayGain 2.0 track and album gain and peak"},
        {"Normalize", "1 scales every output to NormalizeLoudness, lowered where its true peak would pass "
                      "NormalizeTruePeak"},
        {"NormalizeLoudness", "LUFS, -70 to 0 (-18, the ReplayGain 2.0 reference)"},
        {"NormalizeTruePeak", "dBTP, -20 to 0 (-1)"},
        {"WindowWidth", "pixels; 0 the smallest"},
        {"WindowHeight", "pixels; 0 the smallest"},
        {"Mp3Channels", "0 mono, 1 stereo, 2 joint stereo, 3 forced joint stereo, 4 dual channel"},
        {"Mp3Bitrate", bitrates},
        {"Mp3MaxBitrate", bitrates + " (the most with variable bitrate)"},
        {"Mp3Quality", Listed(values::kMp3Qualities) + " (variable bitrate quality, 0 best)"},
        {"Mp3VbrEnabled", "0 constant bitrate, 1 variable bitrate"},
        {"WmaProfileIndex", "the profile's place in the window's list of WMA profiles, from 1"},
        {"WavBitsPerSample", Listed(values::kWavBits)},
        {"WavFormat", "0 PCM, 1 GSM, 2 DSP, 3 ADPCM"},
        {"OggNormalBitrate", bitrates},
        {"OggMinBitrate", bitrates + " (with OggVbrEnabled=1)"},
        {"OggMaxBitrate", bitrates + " (with OggVbrEnabled=1)"},
        {"OggQuality", Listed(values::kOggQualities) + " (with OggQualityEnabled=1)"},
        {"OggVbrEnabled", "0 no, 1 the bitrate stays between OggMinBitrate and OggMaxBitrate"},
        {"OggQualityEnabled", "0 no, 1 OggQuality decides the size"},
        {"Mp2Bitrate", bitrates},
        {"FlacBitsPerSample", Listed(values::kLosslessBits)},
        {"FlacCompression", Listed(values::kFlacLevels) + " (0 fastest, 8 smallest)"},
        {"OpusBitrate", "kbit/s: " + Listed(values::kOpusBitrates)},
        {"OpusMode", "0 VBR, 1 constrained VBR, 2 CBR"},
        {"OpusComplexity", "0 (fastest) to 10 (best)"},
        {"M4aBitrate", bitrates},
        {"M4aQuality", Listed(values::kM4aQualities) + " (with M4aQualityEnabled=1; 1 smallest, 10 best)"},
        {"M4aQualityEnabled", "0 the bitrate decides, 1 M4aQuality does"},
    };
    // clang-format on
    for (const auto &[name, text] : kKnown)
        if (name == key) return text;
    // Keys without their own entry fall back on their suffix, e.g. AiffFrequency or WvChannels; a
    // key listed in kKnown never reaches these rules.
    if (EndsWith(key, "Frequency")) return "Hz: " + Listed(formattable::kFrequencies);
    if (EndsWith(key, "Channels")) return "1 mono, 2 stereo";
    return {};
}

// Keys of one section must stay together, because SettingsReferenceRoff writes a heading each time
// the section changes.
std::vector<SettingReference> MakeReference() {
    std::vector<SettingReference> keys;
    const auto general = [&keys](std::string_view section) {
        for (const GeneralSettingKey &key : GeneralSettingKeys())
            if (section == key.section)
                keys.push_back({key.section, key.name, key.text, key.defaultValue, ValuesOf(key.name, nullptr)});
    };
    general("general");
    for (const OutputFormatInfo &format : kOutputFormats)
        for (const FormatSetting &setting : format.settings)
            keys.push_back({format.section, setting.key, false, setting.defaultValue, ValuesOf(setting.key, &setting)});
    general("window");
    return keys;
}

// Roff takes a backslash as an escape and a leading dot as a request.
std::string Roff(const std::string &text) {
    std::string escaped;
    for (const char c : text)
        escaped += c == '\\' ? std::string("\\e") : c == '-' ? std::string("\\-") : std::string(1, c);
    // A leading '.' or '\'' would start a request; the zero-width "\&" keeps the line as text.
    if (!escaped.empty() && (escaped.front() == '.' || escaped.front() == '\'')) escaped.insert(0, "\\&");
    return escaped;
}

}  // namespace

const std::vector<SettingReference> &SettingsReference() {
    // Built on the first call and then kept, so pointers returned by FindSetting stay valid for
    // the rest of the program.
    static const std::vector<SettingReference> keys = MakeReference();
    return keys;
}

const SettingReference *FindSetting(std::string_view section, std::string_view key) {
    // Compares as QStrings, ignoring case.
    const auto same = [](std::string_view a, const std::string &b) {
        return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
                   .compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
    };
    for (const SettingReference &setting : SettingsReference())
        if (same(section, setting.section) && same(key, setting.key)) return &setting;
    return nullptr;
}

// Each key becomes ".TP\n.B KEY\nVALUES (default N)\n". Text keys get no default because their
// default is numeric.
std::string SettingsReferenceRoff() {
    std::string roff;
    std::string section;
    for (const SettingReference &setting : SettingsReference()) {
        // section starts empty, so the first key always opens a heading.
        if (setting.section != section) {
            section = setting.section;
            roff += ".SS [" + Roff(section) + "]\n";
        }
        roff += ".TP\n.B " + Roff(setting.key) + "\n" + Roff(setting.values);
        if (!setting.text) roff += " (default " + std::to_string(setting.defaultValue) + ")";
        roff += "\n";
    }
    return roff;
}

}  // namespace sonvera
