#pragma once

#include <string>

namespace sonvera {

// True for a non-empty path that exists (a folder of that name counts too).
bool FileExists(const std::string &path);
bool FolderExists(const std::string &path);
// Creates the folder and every missing parent; true when it exists afterwards.
bool CreateFolderPath(const std::string &path);

}  // namespace sonvera
