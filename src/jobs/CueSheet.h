#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sonvera {

// CD frames: cue sheets place their indexes in 1/75 s.
inline constexpr std::int64_t kCdFramesPerSecond = 75;

// The sample of a file at that rate where a CD frame starts.
constexpr std::int64_t CdFramesToSamples(std::int64_t cdFrames, int sampleRate) {
    return cdFrames * sampleRate / kCdFramesPerSecond;
}

struct CueTrack {
    int number = 0;    // in the sheet's order, from 1
    std::string file;  // the FILE it lies in, as the sheet names it
    std::string title;
    std::string performer;
    std::int64_t start = 0;  // INDEX 01, in CD frames from the start of its file
};

struct CueSheet {
    std::string title;  // the album
    std::string performer;
    std::string date;   // REM DATE
    std::string genre;  // REM GENRE
    std::vector<CueTrack> tracks;
};

// The sheet's bytes as UTF-8: a byte order mark is dropped, and text that is
// not UTF-8 is read as Windows-1252 (which holds Latin-1's letters), as old
// rippers wrote it.
std::string CueTextAsUtf8(std::string bytes);

// Parses cue sheet text; nothing when it is not one or holds no track.
std::optional<CueSheet> ParseCueSheet(const std::string &text);

// Reads and parses a .cue file; on failure nothing, and why.
std::optional<CueSheet> ReadCueSheet(const std::string &path, std::string *failure = nullptr);

// True for a path whose name ends in ".cue", in any case.
bool IsCueSheetPath(const std::string &path);

}  // namespace sonvera
