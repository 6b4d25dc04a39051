#pragma once

#include <string>

namespace sonvera {

// "MP3", "MP2", "MP1", "WAV", "WMA", "OGG", "AVI", "MPC", "MP+" or "UNSUPPORT",
// decided by the text after the last dot of the whole path.
std::string ClassifySourceType(const std::string &path);

// True for the types that WMAFile2 reads rather than the first AudioFile2.
bool IsWmaSourceType(const std::string &type);

}  // namespace sonvera
