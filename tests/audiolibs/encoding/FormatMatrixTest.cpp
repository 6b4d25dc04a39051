// Each value the format pages offer, once: the output is read back by ffprobe
// with the chosen codec, rate, channels and bitrate, the source's duration
// and the source's pitch.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <functional>

#include "EncodingSupport.h"
#include "TestSupport.h"

namespace sonvera::test {
namespace {

// clang-format off
struct MatrixCase {
    // Also the test's name, so each must differ and use only letters, digits and underscores.
    std::string name;
    // Configures the writer and, for MP3, the LAME encoder, before EncodeTone opens the output.
    std::function<void(AudioFile2 &, AudioFile2LameEnc &)> apply;
    int formatCode;
    std::string codec;
    int sampleRate;
    int channels;
    long long bitRate = 0;    // exact stream bit rate when not 0
    int bitsPerSample = 0;    // checked when not 0
    // The tone's own format, which is what the writer is fed; the writer converts it to sampleRate
    // and channels.
    int sourceRate = 44100;
    int sourceChannels = 2;
};
// clang-format on

std::ostream &operator<<(std::ostream &out, const MatrixCase &c) { return out << c.name; }

// Empty for the default 44100 Hz stereo source, else for example _from22050x1, which keeps names
// unique when only the source differs.
std::string SourceSuffix(int sourceRate, int sourceChannels) {
    if (sourceRate == 44100 && sourceChannels == 2) return "";
    return "_from" + std::to_string(sourceRate) + "x" + std::to_string(sourceChannels);
}

// clang-format off
MatrixCase Mp3(int rate, int channelMode, int kbps, int sourceRate = 44100, int sourceChannels = 2) {
    // Mode 0 is mono and every other mode stereo; mode 0 also skips SetChannelMode. The stream
    // must then report kbps × 1000 exactly, for example 128000.
    const int channels = channelMode == 0 ? 1 : 2;
    return {"mp3_" + std::to_string(rate) + "_mode" + std::to_string(channelMode) + "_" + std::to_string(kbps) +
                SourceSuffix(sourceRate, sourceChannels),
            [=](AudioFile2 &w, AudioFile2LameEnc &lame) {
                lame.SetSampleRate(rate);
                lame.SetBitrate(kbps);
                lame.SetChannels(channels);
                if (channelMode != 0) lame.SetChannelMode(channelMode);
                w.SetMp3Encoder(&lame);
            },
            outputcode::Mp3, "mp3", rate, channels, kbps * 1000LL, 0, sourceRate, sourceChannels};
}

MatrixCase Mp2(int rate, int channels, int kbps, int sourceRate = 44100, int sourceChannels = 2) {
    return {"mp2_" + std::to_string(rate) + "_ch" + std::to_string(channels) + "_" + std::to_string(kbps),
            [=](AudioFile2 &w, AudioFile2LameEnc &) { w.SetMp2(rate, kbps, channels); },
            outputcode::Mp2, "mp2", rate, channels, kbps * 1000LL, 0, sourceRate, sourceChannels};
}

MatrixCase Pcm(int rate, int channels, int bits, int sourceRate = 44100, int sourceChannels = 2) {
    // Indexed by bits / 8 - 1: 8 bits give pcm_u8 and 24 give pcm_s24le; the bits must be 8, 16,
    // 24 or 32.
    const char *codecs[] = {"pcm_u8", "pcm_s16le", "pcm_s24le", "pcm_s32le"};
    return {"wav_pcm_" + std::to_string(rate) + "_ch" + std::to_string(channels) + "_" + std::to_string(bits) +
                SourceSuffix(sourceRate, sourceChannels),
            [=](AudioFile2 &w, AudioFile2LameEnc &) { w.SetWavPcm(rate, channels, bits); },
            outputcode::Wav, codecs[bits / 8 - 1], rate, channels, 0, bits, sourceRate, sourceChannels};
}

// Uses the same SetWavPcm call as Pcm, but with 2 to 5 bits the expected codec is G.726 at 8000 ×
// bits bit/s, 16000 to 40000.
MatrixCase G726(int bits) {
    // G.726 exists for 8000 Hz mono only: a 44100 Hz stereo choice is converted.
    return {"wav_g726_" + std::to_string(bits),
            [=](AudioFile2 &w, AudioFile2LameEnc &) { w.SetWavPcm(44100, 2, bits); },
            outputcode::Wav, "adpcm_g726", 8000, 1, 8000LL * bits};
}

// Neither bit rate nor bits per sample is checked for MS ADPCM, only codec, rate, channels,
// duration and pitch.
MatrixCase Adpcm(int rate, int channels, int sourceRate = 44100, int sourceChannels = 2) {
    return {"wav_adpcm_" + std::to_string(rate) + "_ch" + std::to_string(channels),
            [=](AudioFile2 &w, AudioFile2LameEnc &) { w.SetWavAdpcm(rate, channels); },
            outputcode::Wav, "adpcm_ms", rate, channels, 0, 0, sourceRate, sourceChannels};
}

// Entries written out in braces fill the fields in order after channels: bitRate, then
// bitsPerSample, sourceRate and sourceChannels, so the DSP case is fed a 22050 Hz mono source and
// has no bits check.
const MatrixCase kCases[] = {
    // MP3: every listed rate LAME has and every listed bitrate, every channel mode.
    Mp3(8000, 0, 8, 22050, 1), Mp3(11025, 2, 16), Mp3(16000, 1, 24, 22050, 1), Mp3(22050, 2, 32, 22050, 1),
    Mp3(24000, 4, 48), Mp3(32000, 3, 56), Mp3(44100, 2, 64, 22050, 1), Mp3(48000, 1, 96), Mp3(44100, 0, 112),
    Mp3(44100, 2, 128), Mp3(48000, 2, 160, 22050, 1), Mp3(32000, 2, 192), Mp3(44100, 1, 224), Mp3(48000, 4, 256),
    Mp3(44100, 2, 320, 22050, 1),
    // MP2: MPEG-2 and MPEG-1 Layer II rates, every listed bitrate.
    Mp2(16000, 1, 8), Mp2(22050, 2, 16, 22050, 1), Mp2(24000, 1, 24), Mp2(16000, 2, 32), Mp2(22050, 1, 48),
    Mp2(24000, 2, 56, 22050, 1), Mp2(32000, 1, 64), Mp2(32000, 2, 96), Mp2(44100, 2, 112, 22050, 1),
    Mp2(44100, 2, 128), Mp2(48000, 1, 160), Mp2(48000, 2, 192), Mp2(44100, 2, 224), Mp2(32000, 2, 256),
    Mp2(48000, 2, 320, 22050, 1),
    // WAV PCM: every listed rate, 8/16/24/32 bits, mono and stereo.
    Pcm(8000, 1, 8), Pcm(16000, 2, 16, 22050, 1), Pcm(24000, 1, 24), Pcm(44100, 2, 32), Pcm(11025, 2, 8),
    Pcm(22050, 1, 16, 22050, 1), Pcm(32000, 2, 24), Pcm(48000, 1, 32), Pcm(88000, 2, 16, 22050, 1),
    Pcm(96000, 2, 24),
    // WAV: 2-5 bits as G.726, GSM, DSP, ADPCM.
    G726(2), G726(3), G726(4), G726(5),
    {"wav_gsm", [](AudioFile2 &w, AudioFile2LameEnc &) { w.SetWavGsm(44100); }, outputcode::Wav, "gsm_ms", 8000, 1,
     13000},
    {"wav_dsp", [](AudioFile2 &w, AudioFile2LameEnc &) { w.SetWavDsp(); }, outputcode::Wav, "pcm_mulaw", 8000, 1,
     64000, 0, 22050, 1},
    Adpcm(8000, 1), Adpcm(44100, 2, 22050, 1), Adpcm(96000, 2),
    // A 5.1 source is mixed down.
    Mp3(44100, 2, 192, 48000, 6), Pcm(22050, 1, 16, 48000, 6),
};
// clang-format on

class FormatMatrix : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(FormatMatrix, DecoderReadsBackTheChosenParametersAndTheSourceDuration) {
    const MatrixCase &c = GetParam();
    QTemporaryDir dir;
    // The same file name serves every format: the format comes from formatCode, and ffprobe judges
    // the content.
    const std::string path = dir.filePath("out.bin").toStdString();
    auto writer = MakeWriter();
    // Created for every case, though only the MP3 cases attach it to the writer.
    auto lame = MakeLameEncoder();
    c.apply(*writer.get(), *lame.get());
    EncodeTone(*writer.get(), path, c.formatCode, 2.0, c.sourceRate, c.sourceChannels);

    const ProbeResult probe = Probe(path);
    // On failure, the writer's format text shows which settings produced a file ffprobe cannot
    // read.
    ASSERT_TRUE(probe.ok) << writer->GetFormatText();
    EXPECT_EQ(probe.codec, c.codec);
    EXPECT_EQ(probe.sampleRate, c.sampleRate);
    EXPECT_EQ(probe.channels, c.channels);
    // The tolerance follows the output rate, so slower outputs such as 8000 Hz get a wider one.
    EXPECT_NEAR(probe.duration, 2.0, DurationTolerance(c.sampleRate));
    if (c.bitRate) {
        EXPECT_EQ(probe.bitRate, c.bitRate);
    }
    if (c.bitsPerSample) {
        EXPECT_EQ(probe.bitsPerSample, c.bitsPerSample);
    }
    // A rate mismatch shifts the pitch: 22050 Hz samples taken as 44100 Hz would read as 880 Hz,
    // far outside the 8.8 Hz allowed.
    EXPECT_NEAR(DecodedToneHz(path), kToneHz, kToneHz * 0.02) << "pitch changed: wrong rate conversion";
}

INSTANTIATE_TEST_SUITE_P(Outputs, FormatMatrix, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return info.param.name; });

}  // namespace
}  // namespace sonvera::test
