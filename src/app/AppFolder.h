#pragma once

#include <string>

namespace sonvera {

// The folder of the running program, ending in '/'; the component libraries,
// app.ini and the help pages are found there.
std::string GetAppFolder();

}  // namespace sonvera
