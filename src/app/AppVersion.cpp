/*
 * Reads the about box's version from app.ini, or the default when there is none.
 */
#include "AppVersion.h"

#include <optional>

#include "settings/IniFile.h"

namespace sonvera {

QString readAppVersion(const std::string &appFolder) {
    const std::optional<IniFile> file = IniFile::Read(appFolder + "app.ini");
    const std::string value = file ? file->StringValue("main", "AppVer", kDefaultAppVersion) : kDefaultAppVersion;
    QString version = QString::fromStdString(value).left(kAppVersionLength);
    // left() counts UTF-16 units, so the cut can end on a lone high surrogate, which is dropped.
    if (!version.isEmpty() && version.back().isHighSurrogate()) version.chop(1);
    return version;
}

}  // namespace sonvera
