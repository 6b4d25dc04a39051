#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "OutputFormats.h"

namespace sonvera {

// The settings of the next output, by the keys its format keeps them under
// in param.ini: one record per output instead of a setter per format.
struct OutputParameters {
    OutputFormat format = OutputFormat::Mp3;
    std::vector<std::pair<std::string, int>> values;

    // The value given for a key, else the format's default (0 for a key the
    // format does not have).
    int Value(std::string_view key) const {
        for (const auto &[name, value] : values)
            if (name == key) return value;
        const FormatSetting *setting = SettingOf(format, key);
        return setting ? setting->defaultValue : 0;
    }
};

}  // namespace sonvera
