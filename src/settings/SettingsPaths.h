#pragma once

#include <string>

namespace sonvera {

// The user's music folder (the home folder when there is none) followed by
// "AUDIO_CONVERTER/".
std::string DefaultOutputFolder();

// param.ini beside the program when that folder is writable (a build tree or
// a portable copy), otherwise in the user's configuration folder, so that an
// installed, read-only program folder never loses settings. An installed copy
// (Installed=1 in its app.ini) always uses the configuration folder.
std::string DefaultSettingsFilePath();
// The same choice for a given program folder (ending in '/').
std::string SettingsFilePathFor(const std::string &programFolder);

}  // namespace sonvera
