#pragma once

#include <string>

namespace sonvera {

// The folder of the running program, ending in '/'; the component libraries
// and app.ini are found there.
std::string GetAppFolder();

// The folder of the help pages, ending in '/': beside the program where it
// has one (the build folder), else the installation's shared data folder
// (<prefix>/share/sonvera/help/ for a program in <prefix>/lib/sonvera/).
std::string HelpFolderFor(const std::string &appFolder);
std::string GetHelpFolder();

}  // namespace sonvera
