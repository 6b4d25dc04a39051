#pragma once

// How far the length a reader reports for a finished output (AudioFile2 or,
// for WMA, WMAFile2 GetLength) may be from the frames written to it. Both are
// counted at the output's sample rate; a rate conversion may round the
// written count by a frame either way, which the tolerance includes.
#include <algorithm>
#include <cstdint>

#include "components/AudioFile2.h"

namespace sonvera {

struct OutputLengthTolerance {
    std::int64_t fewer = 0;  // frames the output may hold fewer than were written
    std::int64_t more = 0;   // frames it may hold more: its last frame filled up with silence
    std::int64_t shortest = 0;  // frames even an output of the shortest source holds

    constexpr bool Accepts(std::int64_t writtenFrames, std::int64_t length) const {
        return length >= writtenFrames - fewer && length <= std::max(writtenFrames + more, shortest);
    }
};

// For an output made by CreateOutput with the given format code at the given
// sample rate. MP3 (the LAME tag states the encoder's delay and padding) and
// OGG and Opus (the last granule position, less Opus's pre-skip) and FLAC (the
// sample count of its stream information) are exact; MP2 and WMA end on a whole
// encoder frame, WAV on a whole block (MS ADPCM, GSM; PCM is exact).
constexpr OutputLengthTolerance FinishedOutputTolerance(int formatCode, int sampleRate) {
    constexpr std::int64_t rounding = 1;
    const OutputFormatInfo *format = OutputFormatWithCode(formatCode);
    if (!format) return {rounding, rounding};
    switch (format->format) {
    case OutputFormat::Mp2: return {rounding, 1152 - 1 + rounding, 2 * 1152};  // a stream is two frames at least
    case OutputFormat::Wma: {
        const std::int64_t frame = sampleRate <= 16000 ? 512 : sampleRate <= 22050 ? 1024 : 2048;
        return {rounding, frame - 1 + rounding};
    }
    case OutputFormat::Wav: return {rounding, 2036 - 1 + rounding};  // an MS ADPCM block of mono
    case OutputFormat::Mp3:
    case OutputFormat::Ogg:
    case OutputFormat::Flac:
    case OutputFormat::Opus:
    case OutputFormat::M4a: return {rounding, rounding};  // the edit list leaves AAC's priming and padding out
    }
    return {rounding, rounding};
}

}  // namespace sonvera
