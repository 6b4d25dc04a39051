/*
 * Helpers shared by the encoding tests. They create the writer and the LAME encoder after
 * registering the components, and they drive a writer through CreateOutput, SetInputFormat, sample
 * blocks and Close, using generated sines or any per-sample function. They check outputs with
 * ffmpeg and with the tag component. Samples in a SampleBlock are interleaved frame by frame, at
 * index frame × channels + channel. SaveSampleTags and ExpectSampleTags form a pair: the second
 * checks, in what Probe reports, exactly the values the first saves.
 */
#include "EncodingSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "TestSupport.h"
#include "components/ComponentRegistry.h"
#include "components/DuvuvAraruruzeze2.h"

namespace sonvera::test {

// Registers the components itself on each call, so a test need not register before asking for a
// writer; MakeLameEncoder does the same.
ComPtr<AudioFile2> MakeWriter() {
    RegisterAllComponents();
    return CreateInstance<AudioFile2>(clsid::AudioFile2);
}

ComPtr<AudioFile2LameEnc> MakeLameEncoder() {
    RegisterAllComponents();
    return CreateInstance<AudioFile2LameEnc>(clsid::AudioFile2LameEnc);
}

// Mode 0 leaves the channel mode unset and max 0 skips the VBR calls, so the defaults give a plain
// constant bitrate; the encoder is attached to the writer only after all its settings.
void ApplyLame(AudioFile2 &writer, AudioFile2LameEnc &lame, int rate, int kbps, int channels, int mode, int max,
               int quality) {
    lame.SetSampleRate(rate);
    lame.SetBitrate(kbps);
    lame.SetChannels(channels);
    if (mode) lame.SetChannelMode(mode);
    if (max) {
        lame.SetMaxBitrate(max);
        lame.SetVbrQuality(quality);
    }
    writer.SetMp3Encoder(&lame);
}

void WriteTone(AudioFile2 &writer, double seconds, int sampleRate, int channels, bool distinctChannels) {
    // Rounds to whole frames: 1.3 s at 44100 Hz is 57330 frames, sent as eight blocks of 7001 and
    // a last one of 1322.
    const long long total = std::llround(seconds * sampleRate);
    const long long blockFrames = 7001;
    for (long long start = 0; start < total; start += blockFrames) {
        const long long frames = std::min(blockFrames, total - start);
        SampleBlock block;
        block.samples.resize(static_cast<std::size_t>(frames * channels));
        for (long long i = 0; i < frames; ++i) {
            const double t = static_cast<double>(start + i) / sampleRate;
            for (int c = 0; c < channels; ++c) {
                const double hz = distinctChannels && c == 1 ? 1250.0 : kToneHz;
                block.samples[static_cast<std::size_t>(i * channels + c)] =
                    static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * t));
            }
        }
        writer.WriteBlock(block);
    }
    writer.WriteBlock(SampleBlock{});
}

void WriteSource(AudioFile2 &writer, const std::string &path, int formatCode, int channels, int rate, long long frames,
                 const SampleOf &sample) {
    writer.CreateOutput(path, formatCode);
    writer.SetInputFormat(channels, rate);
    // With `frames` 0 no block is written, yet the output is still created and closed.
    const long long blockFrames = 3001;
    for (long long start = 0; start < frames; start += blockFrames) {
        const long long count = std::min(blockFrames, frames - start);
        SampleBlock block;
        block.samples.resize(static_cast<std::size_t>(count * channels));
        for (long long i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                block.samples[static_cast<std::size_t>(i * channels + c)] = sample(start + i, c);
        writer.WriteBlock(block);
    }
    writer.Close();
}

float Sine(long long frame, double dbfs, int rate, double hz) {
    const double peak = std::pow(10.0, dbfs / 20.0);
    return static_cast<float>(peak * std::sin(2 * std::numbers::pi * hz * static_cast<double>(frame) / rate));
}

void EncodeTone(AudioFile2 &writer, const std::string &path, int formatCode, double seconds, int sampleRate,
                int channels, bool distinctChannels) {
    writer.CreateOutput(path, formatCode);
    writer.SetInputFormat(channels, sampleRate);
    WriteTone(writer, seconds, sampleRate, channels, distinctChannels);
    writer.Close();
}

double DecodedToneHz(const std::string &path) {
    const ProbeResult probe = Probe(path);
    if (!probe.ok || probe.sampleRate <= 0) return -1;
    std::string raw;
    if (RunProgram("ffmpeg", {"-v", "error", "-i", path, "-map", "a:0", "-af", "pan=mono|c0=c0", "-f", "s16le", "-"},
                   &raw) != 0)
        return -1;
    const std::size_t count = raw.size() / 2;
    if (count < 2) return -1;
    std::vector<std::int16_t> samples(count);
    std::memcpy(samples.data(), raw.data(), count * 2);
    // Skip the encoder's start-up and end, count rising crossings in the middle.
    const std::size_t from = count / 4, to = count * 3 / 4;
    // A crossing counts only after the signal went clearly negative, so coding noise near zero adds none.
    long long first = -1, last = -1, crossings = 0;
    bool armed = false;
    for (std::size_t i = from; i < to; ++i) {
        if (samples[i] < -3000) armed = true;
        if (armed && samples[i] > 3000) {
            armed = false;
            if (first < 0) first = static_cast<long long>(i);
            last = static_cast<long long>(i);
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    // Gives crossings minus one whole cycles over the samples between the first and last crossing.
    // A 440 Hz tone at 44100 Hz has about 100.2 samples per cycle, so 219 cycles span about 21950
    // samples and give 219 × 44100 / 21950 ≈ 440.
    return (crossings - 1) * static_cast<double>(probe.sampleRate) / static_cast<double>(last - first);
}

void SaveSampleTags(const std::string &path) {
    RegisterAllComponents();
    auto tags = CreateInstance<DuvuvAraruruzeze2>(clsid::DuvuvAraruruzeze2);
    tags->SetTitle("Tïtle");
    tags->SetArtist("Ärtist");
    tags->SetAlbum("Album");
    tags->SetYear(1999);
    tags->SetTrack(7);
    tags->SaveTo(path);
}

// A missing tag reads as empty and fails; the date is compared on its first four characters and
// the track on its first, so forms such as 1999-01-01 or 7/12 also pass.
void ExpectSampleTags(const ProbeResult &probe) {
    const auto tag = [&](const char *name) {
        const auto found = probe.tags.find(name);
        return found == probe.tags.end() ? std::string() : found->second;
    };
    EXPECT_EQ(tag("title"), "Tïtle");
    EXPECT_EQ(tag("artist"), "Ärtist");
    EXPECT_EQ(tag("album"), "Album");
    EXPECT_EQ(tag("date").substr(0, 4), "1999");
    EXPECT_EQ(tag("track").substr(0, 1), "7");
}

// At 44100 Hz this is 2048/44100 + 0.03 ≈ 0.076 s; at 8000 Hz it grows to 0.286 s.
double DurationTolerance(int sampleRate) { return 2048.0 / sampleRate + 0.03; }

}  // namespace sonvera::test
