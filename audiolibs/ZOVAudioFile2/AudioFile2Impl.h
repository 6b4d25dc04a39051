/*
 * Declares the component that reads one audio file and writes another, implementing both
 * AudioFile2 and EncoderInputTap. It holds a reader and a writer that work independently: the
 * reading methods never touch the output, and the output setters never touch the input.
 */
#pragma once

#include "FfmpegReader.h"
#include "OutputWriter.h"
#include "components/AudioFile2.h"
#include "components/EncoderInputTap.h"
#include "components/Unknown.h"

namespace sonvera {

class AudioFile2Impl final : public RefCounted<AudioFile2, EncoderInputTap> {
public:
    IUnknown *QueryInterface(const Guid &iid) override;

    // The reserved arguments are accepted and dropped.
    void Open(const std::string &path, int reserved0, int reserved1) override;
    void Close() override;
    void CreateOutput(const std::string &path, int formatCode) override;
    void WriteBlock(const SampleBlock &block) override;
    SampleBlock ReadBlock(std::int64_t elementCount) override;
    std::int64_t Seek(std::int64_t position, int mode) override;
    void SetInputFormat(int channels, int sampleRate) override;
    void SetWavPcm(int sampleRate, int channels, int bitsPerSample) override;
    void SetWavAdpcm(int sampleRate, int channels) override;
    void SetWavGsm(int sampleRate) override;
    void SetWavDsp() override;
    void SetMp2(int sampleRate, int bitrate, int channels) override;
    void SetMp3Encoder(AudioFile2LameEnc *encoder) override;
    void SetOgg(int sampleRate, int channels, int nominalBitrate, int minBitrate, int maxBitrate, int quality) override;
    void SetWmaProfile(int profileNumber) override;
    std::int64_t GetLength() override;
    std::string GetFormatText() override;
    std::int64_t GetDurationMs() override;
    int GetChannels() override;
    int GetSampleRate() override;
    void SetWmaMode(int mode) override;
    void SetOutputParameters(const OutputParameters &parameters) override;
    int GetSampleBits() override;
    void SetInputSampleBits(int bits) override;
    void SetSampleObserver(SampleObserver *observer) override { writer_.SetSampleObserver(observer); }

private:
    // Serves Open, ReadBlock, Seek and the length, duration, channel, rate and sample-bit queries.
    FfmpegReader reader_;
    // Serves every output call: the format setters, CreateOutput, WriteBlock, GetFormatText and
    // the sample observer.
    OutputWriter writer_;
};

}  // namespace sonvera
