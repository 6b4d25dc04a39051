/*
 * Builds the single parameter record that SetOutputParameters takes from loose arguments, under
 * each format's own key names, so a test sets FLAC, Opus or M4A output in one call.
 */
#pragma once

#include "components/AudioFile2.h"

// The formats that take one parameter record, set the way their old setters took them.
namespace sonvera::test {

inline void SetFlac(AudioFile2 &writer, int sampleRate, int channels, int bitsPerSample, int compressionLevel) {
    writer.SetOutputParameters({OutputFormat::Flac,
                                {{"FlacFrequency", sampleRate},
                                 {"FlacChannels", channels},
                                 {"FlacBitsPerSample", bitsPerSample},
                                 {"FlacCompression", compressionLevel}}});
}

inline void SetOpus(AudioFile2 &writer, int bitrate, int channels, int mode, int complexity) {
    writer.SetOutputParameters(
        {OutputFormat::Opus,
         {{"OpusBitrate", bitrate}, {"OpusChannels", channels}, {"OpusMode", mode}, {"OpusComplexity", complexity}}});
}

// quality -1: bitrate mode.
inline void SetM4a(AudioFile2 &writer, int sampleRate, int channels, int bitrate, int quality) {
    // M4aQualityEnabled is derived from quality: -1 sends 0, while any other value, such as 4,
    // sends 1. The quality value itself is passed either way.
    writer.SetOutputParameters({OutputFormat::M4a,
                                {{"M4aFrequency", sampleRate},
                                 {"M4aChannels", channels},
                                 {"M4aBitrate", bitrate},
                                 {"M4aQuality", quality},
                                 {"M4aQualityEnabled", quality == -1 ? 0 : 1}}});
}

}  // namespace sonvera::test
