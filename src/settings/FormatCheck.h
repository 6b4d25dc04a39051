#pragma once

#include <string>

#include "OutputSettings.h"
#include "components/AudioComponents.h"

namespace sonvera {

// What the writer makes of one format's settings, as its format text says.
struct FormatCheck {
    std::string description;  // the effective parameters
    std::string note;         // why they differ from the settings; empty when they do not
    std::string refusal;      // why no output can be made; empty when it can

    bool accepted() const { return refusal.empty(); }
};

// Splits a writer's format text at its marks (kFormatTextNote, kFormatTextRefusal).
FormatCheck ReadFormatText(const std::string &text);

// Applies the format's settings to the writer and reads what it makes of
// them: the one place that decides whether a format can be converted. A
// component that rejects a setting outright refuses with its reason.
FormatCheck CheckFormat(OutputFormat format, const OutputSettings &settings, AudioFile2 &writer,
                        AudioFile2LameEnc &lameEnc);

}  // namespace sonvera
