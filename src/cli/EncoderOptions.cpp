/*
 * Turns the encoder options of a run (--bitrate, --vbr, --channels and the rest) into writes of
 * the chosen format's own keys in OutputSettings. kTargets maps each format and option to one key,
 * and Offered decides which values that key accepts. ApplyEncoderChoices walks the choices in
 * order: it refuses an option the format lacks or a value not offered, and otherwise writes the
 * key and any key the option turns on. OptionName and FormatsWith name the options and the formats
 * for messages.
 */
#include "EncoderOptions.h"

#include <algorithm>
#include <span>

#include "SettingValues.h"

namespace sonvera {
namespace {

namespace values = settingvalues;
using F = OutputFormat;
using S = EncoderSetting;

// Where an option goes for a format: its key, the values the settings page
// offers (the table's choices where it has some), and a key the option turns
// on with it (quality is a variable bitrate mode).
struct Target {
    OutputFormat format;
    EncoderSetting setting;
    const char *key;
    // The accepted values. An empty span leaves Offered to the format table or, for Rate, the
    // sample-rate list.
    std::span<const int> offered;
    // A second key set to 1 whenever this one is written.
    const char *turnsOn = nullptr;
};

// For --vbr/--cbr: the value for --cbr, then the one for --vbr.
constexpr int kOnOff[] = {0, 1};
// Indexed like kOnOff: --cbr (index 0) writes OpusMode 2, and --vbr (index 1) writes 0.
constexpr int kOpusModes[] = {2, 0};  // CBR, VBR

// clang-format off
constexpr Target kTargets[] = {
    {F::Mp3, S::VariableBitrate, "Mp3VbrEnabled", kOnOff},
    {F::Mp3, S::Bitrate, "Mp3Bitrate", values::kBitrates},
    {F::Mp3, S::Quality, "Mp3Quality", values::kMp3Qualities, "Mp3VbrEnabled"},
    {F::Mp3, S::Rate, "Mp3Frequency", {}},
    {F::Mp3, S::Channels, "Mp3Channels", values::kChannels},
    {F::Wav, S::Rate, "WavFrequency", {}},
    {F::Wav, S::Channels, "WavChannels", values::kChannels},
    {F::Wav, S::Bits, "WavBitsPerSample", values::kWavBits},
    {F::Ogg, S::VariableBitrate, "OggVbrEnabled", kOnOff},
    {F::Ogg, S::Bitrate, "OggNormalBitrate", values::kBitrates},
    {F::Ogg, S::Quality, "OggQuality", values::kOggQualities, "OggQualityEnabled"},
    {F::Ogg, S::Rate, "OggFrequency", {}},
    {F::Ogg, S::Channels, "OggChannels", values::kChannels},
    {F::Mp2, S::Bitrate, "Mp2Bitrate", values::kBitrates},
    {F::Mp2, S::Rate, "Mp2Frequency", {}},
    {F::Mp2, S::Channels, "Mp2Channels", values::kChannels},
    {F::Flac, S::Rate, "FlacFrequency", {}},
    {F::Flac, S::Channels, "FlacChannels", values::kChannels},
    {F::Flac, S::Bits, "FlacBitsPerSample", values::kLosslessBits},
    {F::Flac, S::Compression, "FlacCompression", values::kFlacLevels},
    {F::Opus, S::VariableBitrate, "OpusMode", kOpusModes},
    {F::Opus, S::Bitrate, "OpusBitrate", values::kOpusBitrates},
    {F::Opus, S::Channels, "OpusChannels", values::kChannels},
    {F::M4a, S::VariableBitrate, "M4aQualityEnabled", kOnOff},
    {F::M4a, S::Bitrate, "M4aBitrate", values::kBitrates},
    {F::M4a, S::Quality, "M4aQuality", values::kM4aQualities, "M4aQualityEnabled"},
    {F::M4a, S::Rate, "M4aFrequency", {}},
    {F::M4a, S::Channels, "M4aChannels", values::kChannels},
    {F::Aiff, S::Rate, "AiffFrequency", {}},
    {F::Aiff, S::Channels, "AiffChannels", {}},
    {F::Aiff, S::Bits, "AiffBitsPerSample", {}},
    {F::WavPack, S::Rate, "WvFrequency", {}},
    {F::WavPack, S::Channels, "WvChannels", {}},
    {F::WavPack, S::Bits, "WvBitsPerSample", {}},
    {F::WavPack, S::Compression, "WvCompression", {}},
};
// clang-format on

const Target *TargetOf(OutputFormat format, EncoderSetting setting) {
    // A linear scan. Each format and setting pair appears at most once in kTargets, so the first
    // match is the only one. Returns nullptr when the format has no such option, e.g. Wav with
    // Quality.
    for (const Target &target : kTargets)
        if (target.format == format && target.setting == setting) return &target;
    return nullptr;
}

// The values the key takes: the table's choices, the offered list, or the sample rates.
std::vector<int> Offered(const Target &target) {
    std::vector<int> offered;
    // Precedence: the format table's choices for the key, when SettingOf finds some; then the
    // target's span; then the sample rates for Rate. Anything else yields an empty list, and
    // ApplyEncoderChoices then refuses every value.
    if (const FormatSetting *setting = SettingOf(target.format, target.key); setting && !setting->choices.empty())
        for (const FormatChoice &choice : setting->choices) offered.push_back(choice.value);
    else if (!target.offered.empty())
        offered.assign(target.offered.begin(), target.offered.end());
    else if (target.setting == S::Rate)
        for (const FormatChoice &choice : formattable::kFrequencies) offered.push_back(choice.value);
    return offered;
}

// Joins the numbers with ", ": {1, 2} gives "1, 2", and an empty list gives "".
std::string Listed(const std::vector<int> &numbers) {
    std::string text;
    for (const int number : numbers) text += (text.empty() ? "" : ", ") + std::to_string(number);
    return text;
}

}  // namespace

const char *OptionName(EncoderSetting setting) {
    switch (setting) {
    case S::VariableBitrate: return "--vbr/--cbr";
    case S::Bitrate: return "--bitrate";
    case S::Quality: return "--quality";
    case S::Rate: return "--rate";
    case S::Channels: return "--channels";
    case S::Bits: return "--bits";
    case S::Compression: return "--compression";
    }
    // Reached only for a value outside the enum's listed members.
    return "";
}

// Follows the order of kOutputFormats and uses each format's --format spelling.
std::string FormatsWith(EncoderSetting setting) {
    std::string text;
    for (const OutputFormatInfo &format : kOutputFormats)
        if (TargetOf(format.format, setting)) text += (text.empty() ? "" : ", ") + std::string(format.option);
    return text;
}

// Stops at the first refused choice. Choices before it are already written into settings, so a
// call that returns an error can leave settings partly changed.
std::optional<std::string> ApplyEncoderChoices(OutputFormat format, const std::vector<EncoderChoice> &choices,
                                               OutputSettings &settings) {
    const std::string name = InfoOf(format).name;
    for (const EncoderChoice &choice : choices) {
        const Target *target = TargetOf(format, choice.setting);
        if (!target) return std::string("the ") + name + " format has no " + OptionName(choice.setting) + " setting";
        int value = choice.value;
        if (choice.setting == S::VariableBitrate) {
            // Every VariableBitrate target has a two-entry span (kOnOff or kOpusModes), so the
            // index is 0 or 1 and in range. This branch skips the Offered check.
            value = target->offered[choice.value ? 1 : 0];
            // A constant bitrate: OGG's quality mode would decide the size instead.
            if (format == F::Ogg && !choice.value) settings.SetFormatValue(format, "OggQualityEnabled", 0);
        } else {
            const std::vector<int> offered = Offered(*target);
            if (std::find(offered.begin(), offered.end(), value) == offered.end())
                return std::string(OptionName(choice.setting)) + " " + std::to_string(value) + " is not one of the " +
                       name + " values (" + Listed(offered) + ")";
        }
        // MP3 keeps its channel mode: 0 is mono, 1 to 4 stereo of some kind.
        if (format == F::Mp3 && choice.setting == S::Channels) {
            // The value has already passed the Offered check. Traced: --channels 1 writes 0
            // (mono). --channels 2 keeps a saved 2 (joint stereo), but a saved 0 becomes 1, so a
            // mono setting turns into plain stereo.
            const int saved = settings.FormatValue(format, target->key);
            value = value == 1 ? 0 : saved != 0 ? saved : 1;
        }
        settings.SetFormatValue(format, target->key, value);
        // e.g. MP3 --quality 5 writes Mp3Quality 5 and Mp3VbrEnabled 1. Because choices run in
        // order, a later --cbr sets Mp3VbrEnabled back to 0.
        if (target->turnsOn) settings.SetFormatValue(format, target->turnsOn, 1);
    }
    return std::nullopt;
}

}  // namespace sonvera
