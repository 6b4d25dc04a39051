#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "settings/OutputSettings.h"

namespace sonvera {

// One --set SECTION.KEY=VALUE, the names as the program spells them.
struct SettingAssignment {
    std::string section;
    std::string key;
    std::string value;
};

// Reads a --set value; the usage error when there is no such key or a
// number is wanted and the value is none.
std::optional<QString> ParseSettingAssignment(const QString &text, SettingAssignment &assignment);

// Why the file cannot be a settings file (binary data, no [section] line);
// none when it can. A file that cannot be read says so.
std::optional<QString> SettingsFileProblem(const QString &path);

// Loads the settings from their file with the assignments laid over it; the
// file itself is left as it is.
void LoadSettingsWith(OutputSettings &settings, const std::vector<SettingAssignment> &assignments);

}  // namespace sonvera
