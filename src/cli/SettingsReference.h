#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sonvera {

// One key of param.ini, as sonvera-convert's --set and its manual know it.
struct SettingReference {
    std::string section;
    std::string key;
    bool text = false;  // any text; every other key holds a whole number
    int defaultValue = 0;
    std::string values;  // what the key holds, in words
};

// Every key the program reads from param.ini: [general], each format's
// section (from the format table) and [window].
const std::vector<SettingReference> &SettingsReference();

// The key, matched as param.ini matches it (without regard to case); nullptr
// when the program reads no such key.
const SettingReference *FindSetting(std::string_view section, std::string_view key);

// The keys as a man page's tagged paragraphs.
std::string SettingsReferenceRoff();

}  // namespace sonvera
