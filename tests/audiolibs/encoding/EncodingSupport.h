#pragma once

#include <functional>
#include <string>

#include "TestSupport.h"
#include "components/AudioFile2.h"
#include "components/AudioFile2LameEnc.h"
#include "components/Unknown.h"

namespace sonvera::test {

ComPtr<AudioFile2> MakeWriter();
ComPtr<AudioFile2LameEnc> MakeLameEncoder();

// The calls the settings make for MP3, in their order: mode 0 sets no channel
// mode; max > 0 turns VBR on with the quality.
void ApplyLame(AudioFile2 &writer, AudioFile2LameEnc &lame, int rate, int kbps, int channels, int mode, int max = 0,
               int quality = -1);

constexpr double kToneHz = 440.0;

// Writes `seconds` of a 440 Hz sine of the given format through the writer,
// in blocks of an odd size so that no block lines up with an encoder frame.
// With distinctChannels the second channel carries a 1250 Hz tone instead.
void WriteTone(AudioFile2 &writer, double seconds, int sampleRate, int channels, bool distinctChannels = false);

// One sample of a source made at test time.
using SampleOf = std::function<float(long long frame, int channel)>;

// CreateOutput, SetInputFormat, `frames` frames of `sample`, Close; in blocks
// of an odd size, so that no block lines up with an encoder frame or a
// look-ahead.
void WriteSource(AudioFile2 &writer, const std::string &path, int formatCode, int channels, int rate, long long frames,
                 const SampleOf &sample);

// A sine with its peak at `dbfs`.
float Sine(long long frame, double dbfs, int rate, double hz = 1000.0);

// CreateOutput, SetInputFormat, the tone, Close.
void EncodeTone(AudioFile2 &writer, const std::string &path, int formatCode, double seconds = 2.0,
                int sampleRate = 44100, int channels = 2, bool distinctChannels = false);

// The frequency the independent decoder hears in a file (from zero crossings
// of its first channel), or -1 when it cannot decode it.
double DecodedToneHz(const std::string &path);

// Saves a title, artist, album, year and track into a file with the tag
// component, and checks what the independent decoder reads of them.
void SaveSampleTags(const std::string &path);
void ExpectSampleTags(const ProbeResult &probe);

// How far an output's duration may be from its source's: one frame of the
// largest encoder block plus a little padding.
double DurationTolerance(int sampleRate);

}  // namespace sonvera::test
