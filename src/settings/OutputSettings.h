#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "components/OutputFormats.h"
#include "components/OutputParameters.h"

namespace sonvera {

class IniFile;

// A key of param.ini outside the formats' sections ([general], [window]).
struct GeneralSettingKey {
    const char *section;
    const char *name;
    bool text;  // OutputPath, NamingPattern; every other key holds a number
    int defaultValue;
};

// RenameOutputFileIndex's rule that names outputs by NamingPattern.
inline constexpr int kPatternRenameRule = 4;
inline constexpr const char *kDefaultNamingPattern = "{artist}/{album}/{track:02} {title}";
std::span<const GeneralSettingKey> GeneralSettingKeys();

// Everything the user chooses about the outputs; one instance per process
// (settings()), filled from param.ini at start and written back to it.
class OutputSettings {
public:
    virtual ~OutputSettings() = default;

    int OutputFormatIndex = 0;
    std::string OutputPath;
    int OutputFileNameIndex = 0;
    int RenameOutputFileIndex = 0;
    // Names and folders made from the tags, for RenameOutputFileIndex kPatternRenameRule.
    std::string NamingPattern = kDefaultNamingPattern;
    int Mp3Frequency = 0;
    int Mp3Channels = 0;
    int Mp3Bitrate = 0;
    int Mp3MaxBitrate = 0;
    int Mp3Quality = 0;
    int Mp3VbrEnabled = 0;
    int WmaProfileIndex = 0;
    int WavFrequency = 0;
    int WavChannels = 0;
    int WavBitsPerSample = 0;
    int WavFormat = 0;
    int OggFrequency = 0;
    int OggChannels = 0;
    int OggNormalBitrate = 0;
    int OggMinBitrate = 0;
    int OggMaxBitrate = 0;
    int OggQuality = 0;
    int OggVbrEnabled = 0;
    int OggQualityEnabled = 0;
    int Mp2Frequency = 0;
    int Mp2Channels = 0;
    int Mp2Bitrate = 0;
    int FlacFrequency = 0;
    int FlacChannels = 0;
    int FlacBitsPerSample = 0;
    int FlacCompression = 0;
    int OpusChannels = 0;
    int OpusBitrate = 0;
    int OpusMode = 0;
    int OpusComplexity = 0;
    int M4aFrequency = 0;
    int M4aChannels = 0;
    int M4aBitrate = 0;
    int M4aQuality = 0;
    int M4aQualityEnabled = 0;
    // How many jobs a run converts at once; 0 is one per processor core.
    int JobsAtOnce = 0;
    // 1: outputs keep the folders their sources lay in below an added folder.
    int KeepFolderTree = 0;
    // 1: each output goes to its source's folder instead of OutputPath.
    int OutputBesideSource = 0;
    // What a run does with an output name a file has already: an ExistingOutputRule.
    int ExistingOutputs = 0;
    // 1: outputs with fewer bits per sample than their source get TPDF dither; 0: rounded.
    int Dither = 1;
    // 1: every output's loudness is measured as it is encoded and written as
    // ReplayGain 2.0 track gain and peak (R128 gains in Opus), with album
    // gain and peak for the jobs of one album and folder.
    int ReplayGain = 0;
    // 1: every output is scaled to NormalizeLoudness (LUFS), lowered further
    // where its true peak would pass NormalizeTruePeak (dBTP): never clipped.
    int Normalize = 0;
    int NormalizeLoudness = -18;
    int NormalizeTruePeak = -1;
    // The main window's size in pixels; 0 opens it at its smallest.
    int WindowWidth = 0;
    int WindowHeight = 0;

    // A format's setting by its key (the format's table lists them), whether
    // it has a field above or is kept by key alone; a key the format does not
    // have reads 0 and is not stored.
    int FormatValue(OutputFormat format, std::string_view key) const;
    void SetFormatValue(OutputFormat format, std::string_view key, int value);
    // Every setting of a format, as the writer takes them.
    OutputParameters ParametersOf(OutputFormat format) const;

    // Fills every field from the settings file, defaults for what it lacks.
    void Load();
    // The same from a settings document already read.
    void Load(const IniFile &file);
    // Writes every field to the settings file; failures are silent.
    void Save() const;

    // The settings file in use: param.ini beside the program when that folder
    // is writable, otherwise in the user's configuration folder.
    std::string FilePath() const;
    // Lets tests and portable set-ups name the file explicitly.
    void SetFilePath(const std::string &path);

private:
    std::string filePath_;
    std::map<std::string, int, std::less<>> keyedValues_;
};

// What a run does when a file has the name an output is given: numbers the
// output past it, skips the job, or replaces the file with the new output.
enum class ExistingOutputRule { Number = 0, Skip = 1, Overwrite = 2 };
// The rule an ExistingOutputs value stands for; Number for a value that is none.
ExistingOutputRule ExistingOutputRuleOf(int existingOutputs);

// The process-wide record.
OutputSettings &settings();

// The jobs a run converts at once for a JobsAtOnce value: that many, or one
// per processor core for 0 (and for a value that is no count).
int JobsAtOnceInEffect(int jobsAtOnce);
// The largest JobsAtOnce the program takes.
inline constexpr int kMaxJobsAtOnce = 64;

}  // namespace sonvera
