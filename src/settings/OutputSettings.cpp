/*
 * Maps OutputSettings to and from param.ini. kGeneralKeys and kWindowKeys bind [general] and
 * [window] keys to member pointers with their defaults, and each format's table in kOutputFormats
 * lists the keys of that format's section. Format settings named in kFormatFields live in fields,
 * other format keys live in keyedValues_, and FormatValue and SetFormatValue hide which. Load
 * reads every key with its default. Save reads the existing file again, sets every key in it and
 * writes it back, so unknown keys and comments survive.
 */
#include "OutputSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "IniFile.h"
#include "SettingsPaths.h"

namespace sonvera {

namespace {

// One key of the [general] and [window] sections; field is null for a text
// key, which textField holds.
struct SettingKey {
    const char *section;
    const char *name;
    int OutputSettings::*field;
    // Used only for numeric keys; Load picks the default of a text key by which field it is.
    int defaultValue;
    std::string OutputSettings::*textField = nullptr;
};

// Load and Save run general keys, then the format sections, then window keys, so a new file gets
// its sections in that order, because SetValue appends each missing section at the end.
constexpr SettingKey kGeneralKeys[] = {
    {"general", "OutputFormatIndex", &OutputSettings::OutputFormatIndex, 0},
    {"general", "OutputPath", nullptr, 0, &OutputSettings::OutputPath},
    {"general", "OutputFileNameIndex", &OutputSettings::OutputFileNameIndex, 0},
    {"general", "RenameOutputFileIndex", &OutputSettings::RenameOutputFileIndex, 0},
    {"general", "JobsAtOnce", &OutputSettings::JobsAtOnce, 0},
    {"general", "KeepFolderTree", &OutputSettings::KeepFolderTree, 0},
    {"general", "OutputBesideSource", &OutputSettings::OutputBesideSource, 0},
    {"general", "NamingPattern", nullptr, 0, &OutputSettings::NamingPattern},
    {"general", "ExistingOutputs", &OutputSettings::ExistingOutputs, 0},
    {"general", "Dither", &OutputSettings::Dither, 1},
    {"general", "ReplayGain", &OutputSettings::ReplayGain, 0},
    {"general", "Normalize", &OutputSettings::Normalize, 0},
    {"general", "NormalizeLoudness", &OutputSettings::NormalizeLoudness, -18},
    {"general", "NormalizeTruePeak", &OutputSettings::NormalizeTruePeak, -1},
};
constexpr SettingKey kWindowKeys[] = {
    {"window", "WindowWidth", &OutputSettings::WindowWidth, 0},
    {"window", "WindowHeight", &OutputSettings::WindowHeight, 0},
};

// The format settings kept in fields of their own; the others are kept by key.
constexpr std::pair<const char *, int OutputSettings::*> kFormatFields[] = {
    {"Mp3Frequency", &OutputSettings::Mp3Frequency},
    {"Mp3Channels", &OutputSettings::Mp3Channels},
    {"Mp3Bitrate", &OutputSettings::Mp3Bitrate},
    {"Mp3MaxBitrate", &OutputSettings::Mp3MaxBitrate},
    {"Mp3Quality", &OutputSettings::Mp3Quality},
    {"Mp3VbrEnabled", &OutputSettings::Mp3VbrEnabled},
    {"WmaProfileIndex", &OutputSettings::WmaProfileIndex},
    {"WavFrequency", &OutputSettings::WavFrequency},
    {"WavChannels", &OutputSettings::WavChannels},
    {"WavBitsPerSample", &OutputSettings::WavBitsPerSample},
    {"WavFormat", &OutputSettings::WavFormat},
    {"OggFrequency", &OutputSettings::OggFrequency},
    {"OggChannels", &OutputSettings::OggChannels},
    {"OggNormalBitrate", &OutputSettings::OggNormalBitrate},
    {"OggMinBitrate", &OutputSettings::OggMinBitrate},
    {"OggMaxBitrate", &OutputSettings::OggMaxBitrate},
    {"OggQuality", &OutputSettings::OggQuality},
    {"OggVbrEnabled", &OutputSettings::OggVbrEnabled},
    {"OggQualityEnabled", &OutputSettings::OggQualityEnabled},
    {"Mp2Frequency", &OutputSettings::Mp2Frequency},
    {"Mp2Channels", &OutputSettings::Mp2Channels},
    {"Mp2Bitrate", &OutputSettings::Mp2Bitrate},
    {"FlacFrequency", &OutputSettings::FlacFrequency},
    {"FlacChannels", &OutputSettings::FlacChannels},
    {"FlacBitsPerSample", &OutputSettings::FlacBitsPerSample},
    {"FlacCompression", &OutputSettings::FlacCompression},
    {"OpusChannels", &OutputSettings::OpusChannels},
    {"OpusBitrate", &OutputSettings::OpusBitrate},
    {"OpusMode", &OutputSettings::OpusMode},
    {"OpusComplexity", &OutputSettings::OpusComplexity},
    {"M4aFrequency", &OutputSettings::M4aFrequency},
    {"M4aChannels", &OutputSettings::M4aChannels},
    {"M4aBitrate", &OutputSettings::M4aBitrate},
    {"M4aQuality", &OutputSettings::M4aQuality},
    {"M4aQualityEnabled", &OutputSettings::M4aQualityEnabled},
};

// Exact, case-sensitive search by key. Null means the key has no field, and its value is kept in
// keyedValues_.
int OutputSettings::*FieldOf(std::string_view key) {
    for (const auto &[name, field] : kFormatFields)
        if (key == name) return field;
    return nullptr;
}

// Cap for OutputPath and NamingPattern as read from the file, counted in UTF-8 characters rather
// than bytes.
constexpr std::size_t kMaxPathCharacters = 1023;

// The first maxCharacters characters of UTF-8 text; never splits a character.
std::string CutToCharacters(const std::string &text, std::size_t maxCharacters) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        // Continuation bytes (10xxxxxx) do not start a character. Example: for max 2 and "aéb" (a,
        // C3 A9, b), the start byte of b at index 3 is the third character, so the result is the
        // first three bytes, "aé".
        if (startsCharacter && characters++ == maxCharacters) return text.substr(0, i);
    }
    return text;
}

}  // namespace

std::span<const GeneralSettingKey> GeneralSettingKeys() {
    // Built on the first call and kept in a static, so the returned span stays valid for the rest
    // of the process.
    static const auto keys = [] {
        std::vector<GeneralSettingKey> all;
        for (const std::span<const SettingKey> table :
             {std::span<const SettingKey>(kGeneralKeys), std::span<const SettingKey>(kWindowKeys)})
            for (const SettingKey &key : table)
                all.push_back({key.section, key.name, key.field == nullptr, key.defaultValue});
        return all;
    }();
    return keys;
}

// An unreadable file loads as empty, so every field takes its default, while Save still leaves
// that file as it was.
void OutputSettings::Load() { Load(IniFile::Read(FilePath()).value_or(IniFile())); }

void OutputSettings::Load(const IniFile &file) {
    const auto load = [&](const SettingKey &key) {
        if (key.field) {
            this->*key.field = file.IntValue(key.section, key.name, key.defaultValue);
        } else {
            // OutputPath defaults to the music-folder path from DefaultOutputFolder; the other
            // text key defaults to kDefaultNamingPattern.
            const bool path = key.textField == &OutputSettings::OutputPath;
            this->*key.textField = CutToCharacters(
                file.StringValue(key.section, key.name, path ? DefaultOutputFolder() : kDefaultNamingPattern),
                kMaxPathCharacters);
        }
    };
    for (const SettingKey &key : kGeneralKeys) load(key);
    // Each format's keys are read from that format's own section, with the default from its table,
    // and stored through SetFormatValue.
    for (const OutputFormatInfo &format : kOutputFormats)
        for (const FormatSetting &setting : format.settings)
            SetFormatValue(format.format, setting.key,
                           file.IntValue(format.section, setting.key, setting.defaultValue));
    for (const SettingKey &key : kWindowKeys) load(key);
}

void OutputSettings::Save() const {
    const std::string path = FilePath();
    // The folder is created first so that Write has a place for the file; the result of mkpath is
    // not checked.
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    // A file that exists but cannot be read is left alone rather than replaced.
    auto file = IniFile::Read(path);
    if (!file) return;
    const auto save = [&](const SettingKey &key) {
        // Numbers are written in decimal. Text is written as held, and SetValue cuts it at the
        // first line break.
        file->SetValue(key.section, key.name, key.field ? std::to_string(this->*key.field) : this->*key.textField);
    };
    for (const SettingKey &key : kGeneralKeys) save(key);
    for (const OutputFormatInfo &format : kOutputFormats)
        for (const FormatSetting &setting : format.settings)
            file->SetValue(format.section, setting.key, std::to_string(FormatValue(format.format, setting.key)));
    for (const SettingKey &key : kWindowKeys) save(key);
    // Write's result is ignored, so a failed save leaves the old file in place and reports
    // nothing.
    file->Write(path);
}

int OutputSettings::FormatValue(OutputFormat format, std::string_view key) const {
    // A field named in kFormatFields wins, then a keyed value, then the default from the format's
    // table, then 0 for a key the format lacks.
    if (int OutputSettings::*field = FieldOf(key)) return this->*field;
    const auto found = keyedValues_.find(std::string(key));
    if (found != keyedValues_.end()) return found->second;
    const FormatSetting *setting = SettingOf(format, key);
    return setting ? setting->defaultValue : 0;
}

void OutputSettings::SetFormatValue(OutputFormat format, std::string_view key, int value) {
    // A key that SettingOf does not find for this format is dropped, so keyedValues_ holds only
    // keys some format's table lists.
    if (!SettingOf(format, key)) return;
    if (int OutputSettings::*field = FieldOf(key))
        this->*field = value;
    else
        keyedValues_[std::string(key)] = value;
}

OutputParameters OutputSettings::ParametersOf(OutputFormat format) const {
    OutputParameters parameters{format, {}};
    // The values follow the order of the format's table.
    for (const FormatSetting &setting : InfoOf(format).settings)
        parameters.values.emplace_back(setting.key, FormatValue(format, setting.key));
    return parameters;
}

// An empty filePath_ means no path was given, so the default is worked out again on each call.
std::string OutputSettings::FilePath() const { return filePath_.empty() ? DefaultSettingsFilePath() : filePath_; }

void OutputSettings::SetFilePath(const std::string &path) { filePath_ = path; }

int JobsAtOnceInEffect(int jobsAtOnce) {
    // Example: 100 gives 64 and 3 gives 3. Zero or a negative value uses the core count, clamped
    // to 1..kMaxJobsAtOnce.
    if (jobsAtOnce > 0) return std::min(jobsAtOnce, kMaxJobsAtOnce);
    return std::clamp(QThread::idealThreadCount(), 1, kMaxJobsAtOnce);
}

ExistingOutputRule ExistingOutputRuleOf(int existingOutputs) {
    // 0 and any unknown value map to Number.
    switch (existingOutputs) {
    case 1: return ExistingOutputRule::Skip;
    case 2: return ExistingOutputRule::Overwrite;
    default: return ExistingOutputRule::Number;
    }
}

OutputSettings &settings() {
    // Constructed on first use, and the same instance is shared by every caller.
    static OutputSettings instance;
    return instance;
}

}  // namespace sonvera
