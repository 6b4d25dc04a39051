#pragma once

#include <string>

namespace sonvera {

// The source type of a path, decided by the text after the last dot of the
// whole path, in upper case: "MP3", "MP2", "MP1", "WAV", "WMA", "OGG", "AVI",
// "MPC", "MP+", or one of the other audio types "FLAC", "OGA", "OPUS", "M4A",
// "MP4", "WV", "AIF", "AIFF", "AIFC", "APE" and their other names ("MPGA",
// "F4A", "M4V", "F4V", "LRV", "DIVX", "AVF", "MPP", "WVP", "AIFFC"); "CUE"
// for a cue sheet, whose tracks are added; "UNSUPPORT" for anything else.
std::string ClassifySourceType(const std::string &path);

// True for the types that WMAFile2 reads rather than the first AudioFile2.
bool IsWmaSourceType(const std::string &type);

// The file chooser's entry for the other audio types, "description|patterns|".
std::string OtherAudioFilterEntry();
// The file chooser's entry for cue sheets.
std::string CueSheetFilterEntry();

}  // namespace sonvera
