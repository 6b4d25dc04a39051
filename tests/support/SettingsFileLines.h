#pragma once

// Checks that saving param.ini kept the lines that are not ours. Header-only,
// so that the fuzzers, built on their own, can use it as well.
#include <QString>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace sonvera::test {

inline const std::vector<std::string> &OurSettingsKeys() {
    static const std::vector<std::string> keys = {
        "OutputFormatIndex", "OutputPath",        "OutputFileNameIndex", "RenameOutputFileIndex",
        "Mp3Frequency",      "Mp3Channels",       "Mp3Bitrate",          "Mp3MaxBitrate",
        "Mp3Quality",        "Mp3VbrEnabled",     "WmaProfileIndex",     "WavFrequency",
        "WavChannels",       "WavBitsPerSample",  "WavFormat",           "OggFrequency",
        "OggChannels",       "OggNormalBitrate",  "OggMinBitrate",       "OggMaxBitrate",
        "OggQuality",        "OggVbrEnabled",     "OggQualityEnabled",   "Mp2Frequency",
        "Mp2Channels",       "Mp2Bitrate",        "JobsAtOnce",          "WindowWidth",
        "WindowHeight",      "FlacFrequency",     "FlacChannels",        "FlacBitsPerSample",
        "FlacCompression",   "OpusChannels",      "OpusBitrate",         "OpusMode",
        "OpusComplexity",    "M4aFrequency",      "M4aChannels",         "M4aBitrate",
        "M4aQuality",        "M4aQualityEnabled", "KeepFolderTree",      "ExistingOutputs"};
    return keys;
}

inline std::vector<std::string> SettingsFileLines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // A lone CR before the end gains a line ending when lines are added after it.
        while (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

inline bool HoldsOurSettingsKey(const std::string &line) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) return false;
    const QString name = QString::fromLatin1(line.data(), static_cast<qsizetype>(equals)).trimmed();
    for (const std::string &key : OurSettingsKeys())
        if (name.compare(QLatin1String(key.c_str()), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The first line of `before` that is not one of our keys and is missing from
// `after` (in order); nothing when every such line was kept.
inline std::optional<std::string> FirstLostUserLine(const std::string &before, const std::string &after) {
    const std::vector<std::string> kept = SettingsFileLines(after);
    std::size_t at = 0;
    for (const std::string &line : SettingsFileLines(before)) {
        if (HoldsOurSettingsKey(line)) continue;
        while (at < kept.size() && kept[at] != line) ++at;
        if (at == kept.size()) return line;
        ++at;
    }
    return std::nullopt;
}

}  // namespace sonvera::test
