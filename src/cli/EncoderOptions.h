#pragma once

#include <optional>
#include <string>
#include <vector>

#include "components/OutputFormats.h"
#include "settings/OutputSettings.h"

namespace sonvera {

// The encoder settings sonvera-convert takes as options. Each applies to the
// format of the run, through that format's own key.
enum class EncoderSetting { VariableBitrate, Bitrate, Quality, Rate, Channels, Bits, Compression };

struct EncoderChoice {
    EncoderSetting setting;
    int value;  // VariableBitrate: 1 --vbr, 0 --cbr
};

// The option's name in messages: "--bitrate".
const char *OptionName(EncoderSetting setting);

// The --format values of the formats that take the option: "flac, wv".
std::string FormatsWith(EncoderSetting setting);

// Sets the format's keys for the choices, in their order; the usage error
// when the format has no such setting or does not take the value.
std::optional<std::string> ApplyEncoderChoices(OutputFormat format, const std::vector<EncoderChoice> &choices,
                                               OutputSettings &settings);

}  // namespace sonvera
