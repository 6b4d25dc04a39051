/*
 * Wraps a real AudioFile2 so that a test double can sit between the code under test and the real
 * component. Every overridden call passes its arguments through unchanged and returns the real
 * object's result. A double derives from this class, overrides only the calls it wants to observe
 * or alter, and reaches the real object through real_ for the rest.
 */
#pragma once

#include <utility>

#include "components/AudioFile2.h"

namespace sonvera::test {

// The real AudioFile2 behind a test double: every call goes through to it,
// and a double overrides only the calls it watches.
class ForwardingAudioFile : public RefCounted<AudioFile2> {
public:
    // Moves the given pointer into real_ instead of copying it.
    explicit ForwardingAudioFile(ComPtr<AudioFile2> real) : real_(std::move(real)) {}

    // The reserved arguments are passed on as received, without being read.
    void Open(const std::string &path, int reserved0, int reserved1) override {
        real_->Open(path, reserved0, reserved1);
    }
    void Close() override { real_->Close(); }
    void CreateOutput(const std::string &path, int formatCode) override { real_->CreateOutput(path, formatCode); }
    void WriteBlock(const SampleBlock &block) override { real_->WriteBlock(block); }
    SampleBlock ReadBlock(std::int64_t elementCount) override { return real_->ReadBlock(elementCount); }
    std::int64_t Seek(std::int64_t position, int mode) override { return real_->Seek(position, mode); }
    void SetInputFormat(int channels, int sampleRate) override { real_->SetInputFormat(channels, sampleRate); }
    void SetWavPcm(int sampleRate, int channels, int bits) override { real_->SetWavPcm(sampleRate, channels, bits); }
    void SetWavAdpcm(int sampleRate, int channels) override { real_->SetWavAdpcm(sampleRate, channels); }
    void SetWavGsm(int sampleRate) override { real_->SetWavGsm(sampleRate); }
    void SetWavDsp() override { real_->SetWavDsp(); }
    void SetMp2(int sampleRate, int bitrate, int channels) override { real_->SetMp2(sampleRate, bitrate, channels); }
    // The encoder pointer is handed on unchanged, and the wrapper keeps no copy of it.
    void SetMp3Encoder(AudioFile2LameEnc *encoder) override { real_->SetMp3Encoder(encoder); }
    void SetOgg(int sampleRate, int channels, int nominal, int minimum, int maximum, int quality) override {
        real_->SetOgg(sampleRate, channels, nominal, minimum, maximum, quality);
    }
    void SetWmaProfile(int profileNumber) override { real_->SetWmaProfile(profileNumber); }
    std::int64_t GetLength() override { return real_->GetLength(); }
    std::string GetFormatText() override { return real_->GetFormatText(); }
    std::int64_t GetDurationMs() override { return real_->GetDurationMs(); }
    int GetChannels() override { return real_->GetChannels(); }
    int GetSampleRate() override { return real_->GetSampleRate(); }
    void SetWmaMode(int mode) override { real_->SetWmaMode(mode); }
    void SetOutputParameters(const OutputParameters &parameters) override { real_->SetOutputParameters(parameters); }
    int GetSampleBits() override { return real_->GetSampleBits(); }
    void SetInputSampleBits(int bits) override { real_->SetInputSampleBits(bits); }

protected:
    // It is protected so that derived doubles can call the real object themselves around the calls
    // they override.
    ComPtr<AudioFile2> real_;
};

}  // namespace sonvera::test
