#pragma once

#include "OutputSettings.h"
#include "components/AudioComponents.h"

namespace sonvera {

// Hands the stored parameters of one format to the writer (the second
// AudioFile2) and, for MP3, to the LAME encoder object. A component that
// rejects a value raises ComponentError; later steps are not done.
void ApplyFormatSettings(OutputFormat format, const OutputSettings &s, AudioFile2 &writer, AudioFile2LameEnc &lameEnc);

}  // namespace sonvera
