#pragma once

#include <QString>
#include <string>

namespace sonvera {

inline constexpr const char *kDefaultAppVersion = "1.0.1";
inline constexpr int kAppVersionLength = 14;

// The "AppVer" value of section "main" of app.ini in appFolder (ending in
// '/'), cut to 14 characters without splitting a character in two; "1.0.1"
// without the file or the key. The about box shows it.
QString readAppVersion(const std::string &appFolder);

}  // namespace sonvera
