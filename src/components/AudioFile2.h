#pragma once

#include <cstdint>
#include <string>

#include "ClassIds.h"
#include "OutputFormats.h"
#include "OutputParameters.h"
#include "SampleBlock.h"

namespace sonvera {

class AudioFile2LameEnc;

// Output format codes of CreateOutput, by name.
namespace outputcode {
constexpr int Wav = InfoOf(OutputFormat::Wav).code;
constexpr int Mp3 = InfoOf(OutputFormat::Mp3).code;
constexpr int Ogg = InfoOf(OutputFormat::Ogg).code;
constexpr int Wma = InfoOf(OutputFormat::Wma).code;
constexpr int Mp2 = InfoOf(OutputFormat::Mp2).code;
constexpr int Flac = InfoOf(OutputFormat::Flac).code;
constexpr int Opus = InfoOf(OutputFormat::Opus).code;
constexpr int M4a = InfoOf(OutputFormat::M4a).code;
}  // namespace outputcode

// How GetFormatText marks what the writer does with the parameters it was
// given: after the description of the effective parameters, kFormatTextNote
// and why they differ from those set (G.726 is 8000 Hz mono only, say), or
// kFormatTextRefusal and the reason CreateOutput will give for refusing them.
inline constexpr const char *kFormatTextNote = " \u2014 note: ";
inline constexpr const char *kFormatTextRefusal = " \u2014 not supported: ";

// Seek mode the application uses: the position is an absolute frame index.
constexpr int kSeekFromStart = 3;

// Reads every non-WMA source and writes every output format.
class AudioFile2 : public IUnknown {
public:
    static const Guid &iid() { return iid::AudioFile2; }
    static const char *interfaceName() { return "AudioFile2"; }

    virtual void Open(const std::string &path, int reserved0, int reserved1) = 0;
    virtual void Close() = 0;
    virtual void CreateOutput(const std::string &path, int formatCode) = 0;
    virtual void WriteBlock(const SampleBlock &block) = 0;
    virtual SampleBlock ReadBlock(std::int64_t elementCount) = 0;
    virtual std::int64_t Seek(std::int64_t position, int mode) = 0;
    virtual void SetInputFormat(int channels, int sampleRate) = 0;
    virtual void SetWavPcm(int sampleRate, int channels, int bitsPerSample) = 0;
    virtual void SetWavAdpcm(int sampleRate, int channels) = 0;
    virtual void SetWavGsm(int sampleRate) = 0;
    virtual void SetWavDsp() = 0;
    virtual void SetMp2(int sampleRate, int bitrate, int channels) = 0;
    virtual void SetMp3Encoder(AudioFile2LameEnc *encoder) = 0;
    virtual void SetOgg(int sampleRate, int channels, int nominalBitrate, int minBitrate, int maxBitrate,
                        int quality) = 0;
    virtual void SetWmaProfile(int profileNumber) = 0;
    virtual std::int64_t GetLength() = 0;
    virtual std::string GetFormatText() = 0;
    virtual std::int64_t GetDurationMs() = 0;
    virtual int GetChannels() = 0;
    virtual int GetSampleRate() = 0;
    virtual void SetWmaMode(int mode) = 0;
    // The parameters of every format that takes them as one record (FLAC, Opus,
    // M4A and the formats added after them); the format's settings say what
    // each key means.
    virtual void SetOutputParameters(const OutputParameters &parameters) = 0;
    // The word length of the samples the open source decodes to: its bits for
    // integer samples, kFloatSampleBits for floating point ones; 0 when unknown.
    virtual int GetSampleBits() { return 0; }
    // The word length of the blocks to come, as a reader's GetSampleBits gives
    // it: integer output with fewer bits is dithered. 0, the default, stands
    // for unknown and dithers nothing.
    virtual void SetInputSampleBits(int bits) { static_cast<void>(bits); }
};

}  // namespace sonvera
