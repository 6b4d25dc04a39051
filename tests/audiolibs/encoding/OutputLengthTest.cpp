// The length a reader reports for a finished output against the frames
// written to it, for every format and parameter family, before and after
// the tags are saved; and against what an independent decoder gives.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <tuple>

#include "EncodingSupport.h"
#include "RecordParameters.h"
#include "TestSupport.h"
#include "components/ComponentRegistry.h"
#include "components/DuvuvAraruruzeze2.h"
#include "components/OutputLength.h"
#include "components/WMAFile2.h"

namespace sonvera::test {
namespace {

struct LengthCase {
    const char *name;
    const char *extension;
    int formatCode;
    int inputRate;
    std::function<void(AudioFile2 &, AudioFile2LameEnc &)> configure;
    // Frames an independent decoder may add: codes packed into bytes end on
    // a whole byte, and a decoder that ignores the WAV's fact chunk decodes
    // the padding bits too.
    int decoderPadding = 0;
};

std::ostream &operator<<(std::ostream &out, const LengthCase &c) { return out << c.name; }

struct ReportedLength {
    std::int64_t frames = -1;
    int sampleRate = 0;
};

ReportedLength ReaderLength(const std::string &path, bool wma) {
    ReportedLength result;
    if (wma) {
        auto reader = CreateInstance<WMAFile2>(clsid::WMAFile2);
        reader->Open(path);
        result = {reader->GetLength(), reader->GetSampleRate()};
    } else {
        auto reader = CreateInstance<AudioFile2>(clsid::AudioFile2);
        reader->Open(path, 0, 1);
        result = {reader->GetLength(), reader->GetSampleRate()};
    }
    return result;
}

// Frames libvorbisfile (through sox) decodes: FFmpeg trims the end of short
// Vorbis streams differently from the last granule position.
long long SoxFrames(const std::string &path) {
    std::string out;
    if (RunProgram("soxi", {"-s", path}, &out) != 0) return -1;
    return std::atoll(out.c_str());
}

// A long source, and one shorter than a frame of any encoder. The long one
// is no whole number of milliseconds: an end stated in milliseconds is caught.
using LengthParam = std::tuple<LengthCase, double>;  // the case, the source's milliseconds

class OutputLengthTest : public ::testing::TestWithParam<LengthParam> {};

TEST_P(OutputLengthTest, ReaderReportsTheFramesWrittenWithinTheFormatsTolerance) {
    const LengthCase &c = std::get<0>(GetParam());
    const double seconds = std::get<1>(GetParam()) / 1000.0;
    QTemporaryDir dir;
    const std::string path = dir.filePath(QString("out") + c.extension).toStdString();
    auto writer = MakeWriter();
    auto lame = MakeLameEncoder();
    c.configure(*writer.get(), *lame.get());
    EncodeTone(*writer.get(), path, c.formatCode, seconds, c.inputRate, 2);
    ASSERT_TRUE(Probe(path).ok) << "ffprobe cannot open the output";

    const bool wma = c.formatCode == outputcode::Wma;
    const ReportedLength length = ReaderLength(path, wma);
    ASSERT_GT(length.sampleRate, 0);
    const auto inputFrames = std::llround(seconds * c.inputRate);
    const auto written = std::llround(static_cast<double>(inputFrames) * length.sampleRate / c.inputRate);
    const OutputLengthTolerance tolerance = FinishedOutputTolerance(c.formatCode, length.sampleRate);
    EXPECT_TRUE(tolerance.Accepts(written, length.frames))
        << "written " << written << ", GetLength " << length.frames << ", allowed " << -tolerance.fewer << "/+"
        << tolerance.more;

    // FFmpeg 5.1 decodes AAC to the end of its last frame, past the end its
    // edit list states: ffprobe's duration reads that end.
    const bool m4a = c.formatCode == outputcode::M4a;
    const auto decodedFrames = [&]() -> long long {
        if (c.formatCode == outputcode::Ogg) return SoxFrames(path);
        if (m4a) return std::llround(Probe(path).duration * length.sampleRate);
        return DecodedFrames(path);
    };
    const long long decoded = decodedFrames();
    EXPECT_GE(decoded, length.frames - (m4a ? 1 : 0)) << "the independent decoder gives another length";
    EXPECT_LE(decoded, length.frames + (m4a ? 1 : c.decoderPadding)) << "the independent decoder gives another length";

    // Tags at either end of the file are not audio.
    auto tags = CreateInstance<DuvuvAraruruzeze2>(clsid::DuvuvAraruruzeze2);
    tags->SetTitle("A title long enough to need room");
    tags->SetComments(std::string(3000, 'c'));
    tags->SaveTo(path);
    EXPECT_EQ(ReaderLength(path, wma).frames, length.frames) << "after the tags were saved";
}

void Pcm(AudioFile2 &w, int rate, int channels, int bits) { w.SetWavPcm(rate, channels, bits); }

const LengthCase kCases[] = {
        LengthCase{"Mp3Cbr", ".mp3", outputcode::Mp3, 44100, [](auto &w, auto &l) { ApplyLame(w, l, 44100, 128, 2, 2); }},
        LengthCase{"Mp3Vbr", ".mp3", outputcode::Mp3, 48000,
                   [](auto &w, auto &l) { ApplyLame(w, l, 44100, 128, 2, 2, 256, 4); }},
        LengthCase{"Mp3Mpeg25", ".mp3", outputcode::Mp3, 44100, [](auto &w, auto &l) { ApplyLame(w, l, 8000, 32, 1, 0); }},
        LengthCase{"Mp3Mpeg2", ".mp3", outputcode::Mp3, 44100, [](auto &w, auto &l) { ApplyLame(w, l, 22050, 64, 2, 1); }},
        LengthCase{"Mp2", ".mp2", outputcode::Mp2, 44100, [](auto &w, auto &) { w.SetMp2(44100, 128, 2); }},
        LengthCase{"Mp2Mpeg2Low", ".mp2", outputcode::Mp2, 44100, [](auto &w, auto &) { w.SetMp2(16000, 8, 1); }},
        LengthCase{"Mp2At48k", ".mp2", outputcode::Mp2, 44100, [](auto &w, auto &) { w.SetMp2(48000, 384, 2); }},
        LengthCase{"OggBitrate", ".ogg", outputcode::Ogg, 44100, [](auto &w, auto &) { w.SetOgg(44100, 2, 128, 0, 0, -1); }},
        LengthCase{"OggQuality", ".ogg", outputcode::Ogg, 48000, [](auto &w, auto &) { w.SetOgg(22050, 1, 128, 0, 0, 300); }},
        LengthCase{"Wma44k", ".wma", outputcode::Wma, 44100, [](auto &w, auto &) { w.SetWmaMode(1); w.SetWmaProfile(39); }},
        LengthCase{"Wma8k", ".wma", outputcode::Wma, 44100, [](auto &w, auto &) { w.SetWmaMode(1); w.SetWmaProfile(1); }},
        LengthCase{"Wma22k", ".wma", outputcode::Wma, 44100, [](auto &w, auto &) { w.SetWmaMode(1); w.SetWmaProfile(20); }},
        LengthCase{"Wma32k", ".wma", outputcode::Wma, 44100, [](auto &w, auto &) { w.SetWmaMode(1); w.SetWmaProfile(24); }},
        LengthCase{"Wma48k", ".wma", outputcode::Wma, 44100, [](auto &w, auto &) { w.SetWmaMode(1); w.SetWmaProfile(47); }},
        LengthCase{"Pcm16", ".wav", outputcode::Wav, 48000, [](auto &w, auto &) { Pcm(w, 44100, 2, 16); }},
        LengthCase{"Pcm8", ".wav", outputcode::Wav, 44100, [](auto &w, auto &) { Pcm(w, 22050, 1, 8); }},
        LengthCase{"G726", ".wav", outputcode::Wav, 44100, [](auto &w, auto &) { Pcm(w, 44100, 2, 3); }, 2},
        LengthCase{"Gsm", ".wav", outputcode::Wav, 44100, [](auto &w, auto &) { w.SetWavGsm(8000); }},
        LengthCase{"MuLaw", ".wav", outputcode::Wav, 44100, [](auto &w, auto &) { w.SetWavDsp(); }},
        LengthCase{"AdpcmMono", ".wav", outputcode::Wav, 44100, [](auto &w, auto &) { w.SetWavAdpcm(44100, 1); }},
        LengthCase{"AdpcmStereo", ".wav", outputcode::Wav, 44100, [](auto &w, auto &) { w.SetWavAdpcm(22050, 2); }},
        LengthCase{"Flac16", ".flac", outputcode::Flac, 44100, [](auto &w, auto &) { test::SetFlac(w, 44100, 2, 16, 5); }},
        LengthCase{"Flac24Resampled", ".flac", outputcode::Flac, 44100, [](auto &w, auto &) { test::SetFlac(w, 48000, 1, 24, 8); }},
        LengthCase{"OpusFrom44k", ".opus", outputcode::Opus, 44100, [](auto &w, auto &) { test::SetOpus(w, 96, 2, 0, 10); }},
        LengthCase{"OpusCbrMono", ".opus", outputcode::Opus, 48000, [](auto &w, auto &) { test::SetOpus(w, 32, 1, 2, 5); }},
        LengthCase{"M4aBitrate", ".m4a", outputcode::M4a, 44100, [](auto &w, auto &) { test::SetM4a(w, 44100, 2, 128, -1); }},
        LengthCase{"Aiff24Resampled", ".aiff", InfoOf(OutputFormat::Aiff).code, 44100,
                   [](auto &w, auto &) {
                       w.SetOutputParameters(
                           {OutputFormat::Aiff, {{"AiffFrequency", 48000}, {"AiffChannels", 1}, {"AiffBitsPerSample", 24}}});
                   }},
        LengthCase{"WavPack24Resampled", ".wv", InfoOf(OutputFormat::WavPack).code, 44100,
                   [](auto &w, auto &) {
                       w.SetOutputParameters({OutputFormat::WavPack,
                                              {{"WvFrequency", 96000}, {"WvChannels", 1}, {"WvBitsPerSample", 24}}});
                   }},
        LengthCase{"WavPack16", ".wv", InfoOf(OutputFormat::WavPack).code, 44100,
                   [](auto &w, auto &) { w.SetOutputParameters({OutputFormat::WavPack, {}}); }},
        LengthCase{"M4aQualityResampled", ".m4a", outputcode::M4a, 44100, [](auto &w, auto &) { test::SetM4a(w, 22050, 1, 128, 5); }},
};

INSTANTIATE_TEST_SUITE_P(EveryFormat, OutputLengthTest,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(1300.3, 10.0)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::lround(std::get<1>(info.param))) + "ms";
                         });

}  // namespace
}  // namespace sonvera::test
