#include "OutputSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <array>

#include "IniFile.h"
#include "SettingsPaths.h"

namespace sonvera {

namespace {

// One key of the settings file; field is null for the text key OutputPath.
struct SettingKey {
    const char *section;
    const char *name;
    int OutputSettings::*field;
    int defaultValue;
};

// In the order the file holds them.
constexpr std::array<SettingKey, 43> kKeys{{
    {"general", "OutputFormatIndex", &OutputSettings::OutputFormatIndex, 0},
    {"general", "OutputPath", nullptr, 0},
    {"general", "OutputFileNameIndex", &OutputSettings::OutputFileNameIndex, 0},
    {"general", "RenameOutputFileIndex", &OutputSettings::RenameOutputFileIndex, 0},
    {"general", "JobsAtOnce", &OutputSettings::JobsAtOnce, 0},
    {"general", "KeepFolderTree", &OutputSettings::KeepFolderTree, 0},
    {"mp3", "Mp3Frequency", &OutputSettings::Mp3Frequency, 44100},
    {"mp3", "Mp3Channels", &OutputSettings::Mp3Channels, 2},
    {"mp3", "Mp3Bitrate", &OutputSettings::Mp3Bitrate, 128},
    {"mp3", "Mp3MaxBitrate", &OutputSettings::Mp3MaxBitrate, 192},
    {"mp3", "Mp3Quality", &OutputSettings::Mp3Quality, 7},
    {"mp3", "Mp3VbrEnabled", &OutputSettings::Mp3VbrEnabled, 0},
    {"wma", "WmaProfileIndex", &OutputSettings::WmaProfileIndex, 39},
    {"wav", "WavFrequency", &OutputSettings::WavFrequency, 44100},
    {"wav", "WavChannels", &OutputSettings::WavChannels, 2},
    {"wav", "WavBitsPerSample", &OutputSettings::WavBitsPerSample, 16},
    {"wav", "WavFormat", &OutputSettings::WavFormat, 0},
    {"ogg", "OggFrequency", &OutputSettings::OggFrequency, 44100},
    {"ogg", "OggChannels", &OutputSettings::OggChannels, 2},
    {"ogg", "OggNormalBitrate", &OutputSettings::OggNormalBitrate, 128},
    {"ogg", "OggMinBitrate", &OutputSettings::OggMinBitrate, 128},
    {"ogg", "OggMaxBitrate", &OutputSettings::OggMaxBitrate, 192},
    {"ogg", "OggQuality", &OutputSettings::OggQuality, 500},
    {"ogg", "OggVbrEnabled", &OutputSettings::OggVbrEnabled, 0},
    {"ogg", "OggQualityEnabled", &OutputSettings::OggQualityEnabled, 0},
    {"mp2", "Mp2Frequency", &OutputSettings::Mp2Frequency, 44100},
    {"mp2", "Mp2Channels", &OutputSettings::Mp2Channels, 2},
    {"mp2", "Mp2Bitrate", &OutputSettings::Mp2Bitrate, 128},
    {"flac", "FlacFrequency", &OutputSettings::FlacFrequency, 44100},
    {"flac", "FlacChannels", &OutputSettings::FlacChannels, 2},
    {"flac", "FlacBitsPerSample", &OutputSettings::FlacBitsPerSample, 16},
    {"flac", "FlacCompression", &OutputSettings::FlacCompression, 5},
    {"opus", "OpusChannels", &OutputSettings::OpusChannels, 2},
    {"opus", "OpusBitrate", &OutputSettings::OpusBitrate, 128},
    {"opus", "OpusMode", &OutputSettings::OpusMode, 0},
    {"opus", "OpusComplexity", &OutputSettings::OpusComplexity, 10},
    {"m4a", "M4aFrequency", &OutputSettings::M4aFrequency, 44100},
    {"m4a", "M4aChannels", &OutputSettings::M4aChannels, 2},
    {"m4a", "M4aBitrate", &OutputSettings::M4aBitrate, 128},
    {"m4a", "M4aQuality", &OutputSettings::M4aQuality, 5},
    {"m4a", "M4aQualityEnabled", &OutputSettings::M4aQualityEnabled, 0},
    {"window", "WindowWidth", &OutputSettings::WindowWidth, 0},
    {"window", "WindowHeight", &OutputSettings::WindowHeight, 0},
}};

constexpr std::size_t kMaxPathCharacters = 1023;

// The first maxCharacters characters of UTF-8 text; never splits a character.
std::string CutToCharacters(const std::string &text, std::size_t maxCharacters) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (startsCharacter && characters++ == maxCharacters) return text.substr(0, i);
    }
    return text;
}

}  // namespace

void OutputSettings::Load() {
    const IniFile file = IniFile::Read(FilePath()).value_or(IniFile());
    for (const SettingKey &key : kKeys) {
        if (key.field) {
            this->*key.field = file.IntValue(key.section, key.name, key.defaultValue);
        } else {
            OutputPath = CutToCharacters(file.StringValue(key.section, key.name, DefaultOutputFolder()),
                                         kMaxPathCharacters);
        }
    }
}

void OutputSettings::Save() const {
    const std::string path = FilePath();
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    // A file that exists but cannot be read is left alone rather than replaced.
    auto file = IniFile::Read(path);
    if (!file) return;
    for (const SettingKey &key : kKeys) {
        file->SetValue(key.section, key.name, key.field ? std::to_string(this->*key.field) : OutputPath);
    }
    file->Write(path);
}

std::string OutputSettings::FilePath() const {
    return filePath_.empty() ? DefaultSettingsFilePath() : filePath_;
}

void OutputSettings::SetFilePath(const std::string &path) {
    filePath_ = path;
}

int JobsAtOnceInEffect(int jobsAtOnce) {
    if (jobsAtOnce > 0) return std::min(jobsAtOnce, kMaxJobsAtOnce);
    return std::clamp(QThread::idealThreadCount(), 1, kMaxJobsAtOnce);
}

OutputSettings &settings() {
    static OutputSettings instance;
    return instance;
}

}  // namespace sonvera
