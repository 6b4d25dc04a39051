#pragma once

#include <functional>
#include <memory>
#include <string>

#include "components/AudioFile2LameEnc.h"
#include "components/EncoderInputTap.h"
#include "components/OutputParameters.h"
#include "components/SampleBlock.h"

namespace sonvera {

// The encoding side of AudioFile2: holds the parameters of the next output,
// describes them, and encodes blocks into the output file.
class OutputWriter {
public:
    OutputWriter();
    ~OutputWriter();

    void SetWavPcm(int sampleRate, int channels, int bitsPerSample);
    void SetWavAdpcm(int sampleRate, int channels);
    void SetWavGsm(int sampleRate);
    void SetWavDsp();
    void SetMp2(int sampleRate, int bitrate, int channels);
    void SetMp3(const LameSettings &settings);
    void SetOgg(int sampleRate, int channels, int nominal, int minimum, int maximum, int quality);
    void SetWmaMode(int mode);
    void SetWmaProfile(int profileNumber);
    // Every format that takes its parameters as one record.
    void SetParameters(const OutputParameters &parameters);

    // One line with the effective parameters of the last format set.
    std::string FormatText() const;

    // Throws ComponentError (leaving no file behind) when the parameters
    // cannot be encoded.
    void Create(const std::string &path, int formatCode);
    void SetInputFormat(int channels, int sampleRate);
    // The word length of the input's samples (kFloatSampleBits for float);
    // integer output with fewer bits, or any integer output at another rate
    // or with fewer channels, gets TPDF dither. 0: unknown, no dither.
    void SetInputSampleBits(int bits);
    void Write(const SampleBlock &block);
    // Sees every frame the encoders take from now on; null: none.
    void SetSampleObserver(SampleObserver *observer);
    // Flushes everything and finishes the file.
    void Close();
    bool IsOpen() const;

private:
    void EncodeBuffered(bool last);
    // Shows the observer the first `frames` frames of what the encoder is given.
    void Observe(const std::uint8_t *const *planes, int frames);
    // Runs one step of an open output; on failure the output is abandoned
    // (its file removed) and the error passed on.
    void Guarded(const std::function<void()> &step);
    void Abandon();
    // Tells the open output's stage the input format and its dither.
    void AnnounceInput();

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace sonvera
