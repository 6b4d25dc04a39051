#pragma once

#include <array>
#include <string>

#include "OutputSettings.h"
#include "components/AudioComponents.h"

namespace sonvera {

// One item of the main window's format selector. When the writer could not
// describe the format, text is the bare format name and error says why.
struct FormatSummaryItem {
    std::string text;
    std::string error;
};

// One item per output format, "MP3 [ ... ]" ... "MP2 [ ... ]", in the order of
// the format selector, each made by applying that format's settings to the
// writer and asking it for its description. A failing format does not stop
// the others.
std::array<FormatSummaryItem, kOutputFormatCount> ComposeFormatSummary(const OutputSettings &s, AudioFile2 &writer,
                                                                       AudioFile2LameEnc &lameEnc);

}  // namespace sonvera
