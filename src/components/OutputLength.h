#pragma once

// How far the length a reader reports for a finished output (AudioFile2 or,
// for WMA, WMAFile2 GetLength) may be from the frames written to it.
#include "components/OutputFormats.h"

namespace sonvera {

// For an output made by CreateOutput with the given format code at the given
// sample rate; an unknown code allows only the rounding of a rate conversion.
constexpr OutputLengthTolerance FinishedOutputTolerance(int formatCode, int sampleRate) {
    const OutputFormatInfo *format = OutputFormatWithCode(formatCode);
    return format ? format->tolerance(sampleRate) : formattable::Exact(sampleRate);
}

}  // namespace sonvera
