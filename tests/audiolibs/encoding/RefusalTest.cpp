// Combinations no encoder can produce: marked in the format text, refused by
// CreateOutput with the same reason, and no file left behind.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>

#include "EncodingSupport.h"
#include "RecordParameters.h"
#include "components/ComponentError.h"

namespace sonvera::test {
namespace {

const std::string kMark = kFormatTextRefusal;

struct RefusalCase {
    const char *name;
    std::function<void(AudioFile2 &, AudioFile2LameEnc &)> apply;
    int formatCode;
    std::string text;  // the whole format text
};

std::ostream &operator<<(std::ostream &out, const RefusalCase &c) { return out << c.name; }

const RefusalCase kRefused[] = {
    {"Mp2At96000", [](auto &w, auto &) { w.SetMp2(96000, 128, 2); }, outputcode::Mp2,
     "96000 Hz, Stereo, 128 kbps" + kMark +
         "MP2 has no 96000 Hz sample rate (16000, 22050, 24000, 32000, 44100 or 48000 Hz)"},
    {"Mp2At8000", [](auto &w, auto &) { w.SetMp2(8000, 32, 1); }, outputcode::Mp2,
     "8000 Hz, Mono, 32 kbps" + kMark +
         "MP2 has no 8000 Hz sample rate (16000, 22050, 24000, 32000, 44100 or 48000 Hz)"},
    {"Mp2Mpeg1Needs32kbps", [](auto &w, auto &) { w.SetMp2(44100, 8, 2); }, outputcode::Mp2,
     "44100 Hz, Stereo, 8 kbps" + kMark +
         "8 kbps is not an MPEG-1 Layer II bitrate (32\u2013384 kbps at 32000\u201348000 Hz)"},
    {"Mp2Mpeg2Ends160kbps", [](auto &w, auto &) { w.SetMp2(22050, 192, 2); }, outputcode::Mp2,
     "22050 Hz, Stereo, 192 kbps" + kMark +
         "192 kbps is not an MPEG-2 Layer II bitrate (8\u2013160 kbps at 16000\u201324000 Hz)"},
    {"Mp2StereoAt48kbps", [](auto &w, auto &) { w.SetMp2(48000, 48, 2); }, outputcode::Mp2,
     "48000 Hz, Stereo, 48 kbps" + kMark + "MPEG-1 Layer II does not allow 48 kbps in stereo"},
    {"Mp2MonoAt320kbps", [](auto &w, auto &) { w.SetMp2(44100, 320, 1); }, outputcode::Mp2,
     "44100 Hz, Mono, 320 kbps" + kMark + "MPEG-1 Layer II does not allow 320 kbps in mono (at most 192 kbps)"},
    {"Mp3At8kbps48000", [](auto &w, auto &l) { ApplyLame(w, l, 48000, 8, 2, 2); }, outputcode::Mp3,
     "48000 Hz, Joint Stereo, 8 kbps CBR" + kMark +
         "8 kbps is not an MPEG-1 Layer III bitrate (32\u2013320 kbps at 32000\u201348000 Hz)"},
    {"Mp3At256kbps22050", [](auto &w, auto &l) { ApplyLame(w, l, 22050, 256, 2, 1); }, outputcode::Mp3,
     "22050 Hz, Stereo, 256 kbps CBR" + kMark +
         "256 kbps is not an MPEG-2 Layer III bitrate (8\u2013160 kbps at 16000\u201324000 Hz)"},
    {"Mp3At96kbps8000", [](auto &w, auto &l) { ApplyLame(w, l, 8000, 96, 1, 0); }, outputcode::Mp3,
     "8000 Hz, Mono, 96 kbps CBR" + kMark +
         "96 kbps is not an MPEG-2.5 Layer III bitrate (8\u201364 kbps at 8000\u201312000 Hz)"},
    {"Mp3At88000", [](auto &w, auto &l) { ApplyLame(w, l, 88000, 128, 2, 2); }, outputcode::Mp3,
     "88000 Hz, Joint Stereo, 128 kbps CBR" + kMark + "MP3 has no 88000 Hz sample rate"},
    {"Mp3VbrMaximum", [](auto &w, auto &l) { ApplyLame(w, l, 16000, 64, 2, 2, 320, 5); }, outputcode::Mp3,
     "16000 Hz, Joint Stereo, VBR quality 5, max 320 kbps" + kMark +
         "320 kbps is not an MPEG-2 Layer III bitrate (8\u2013160 kbps at 16000\u201324000 Hz)"},
    {"Mp3VbrQuality", [](auto &w, auto &l) { ApplyLame(w, l, 44100, 128, 2, 2, 192, 12); }, outputcode::Mp3,
     "44100 Hz, Joint Stereo, VBR quality 12, max 192 kbps" + kMark + "VBR quality 12 is outside 0\u20139"},
    {"Mp3ChannelMode", [](auto &w, auto &l) { ApplyLame(w, l, 44100, 128, 2, 7); }, outputcode::Mp3,
     "44100 Hz, channel mode 7, 128 kbps CBR" + kMark + "channel mode 7 is not one of 1\u20134"},
    {"WavPcm12Bits", [](auto &w, auto &) { w.SetWavPcm(44100, 2, 12); }, outputcode::Wav,
     "44100 Hz, Stereo, 12 bit PCM" + kMark + "WAV has no encoding with 12 bits per sample"},
    {"WavThreeChannels", [](auto &w, auto &) { w.SetWavPcm(44100, 3, 16); }, outputcode::Wav,
     "44100 Hz, 3 channels, 16 bit PCM" + kMark + "WAV output has 1 or 2 channels"},
    {"OggBitrateAt96000", [](auto &w, auto &) { w.SetOgg(96000, 2, 128, 0, 0, -1); }, outputcode::Ogg,
     "96000 Hz, Stereo, 128 kbps nominal" + kMark +
         "Vorbis cannot encode 96000 Hz stereo at 128 kbps (no bitrate mode exists there; quality mode does)"},
    {"Ogg8kbpsAt44100", [](auto &w, auto &) { w.SetOgg(44100, 2, 8, 0, 0, -1); }, outputcode::Ogg,
     "44100 Hz, Stereo, 8 kbps nominal" + kMark +
         "Vorbis cannot encode 44100 Hz stereo at 8 kbps (48\u2013320 kbps work there)"},
    {"OggMinimumAboveMaximum", [](auto &w, auto &) { w.SetOgg(44100, 2, 128, 192, 128, -1); }, outputcode::Ogg,
     "44100 Hz, Stereo, 128 kbps nominal, min 192 max 128 kbps" + kMark +
         "the minimum bitrate 192 kbps is above the maximum 128 kbps"},
    {"OggNominalOutsideBounds", [](auto &w, auto &) { w.SetOgg(44100, 2, 320, 128, 192, -1); }, outputcode::Ogg,
     "44100 Hz, Stereo, 320 kbps nominal, min 128 max 192 kbps" + kMark +
         "the nominal bitrate 320 kbps lies outside the minimum and maximum"},
    {"OggQuality1200", [](auto &w, auto &) { w.SetOgg(44100, 2, 128, 0, 0, 1200); }, outputcode::Ogg,
     "44100 Hz, Stereo, quality 12" + kMark + "quality 1200 is outside 0\u20131000"},
    {"WmaProfile0", [](auto &w, auto &) { w.SetWmaMode(1), w.SetWmaProfile(0); }, outputcode::Wma,
     "WMA profile 0" + kMark + "there is no WMA profile 0 (1\u201351)"},
    {"WmaProfile52", [](auto &w, auto &) { w.SetWmaMode(1), w.SetWmaProfile(52); }, outputcode::Wma,
     "WMA profile 52" + kMark + "there is no WMA profile 52 (1\u201351)"},
    {"WmaMode2", [](auto &w, auto &) { w.SetWmaMode(2), w.SetWmaProfile(39); }, outputcode::Wma,
     "128 kbps, 44 kHz, stereo (CBR)" + kMark + "WMA mode 2 is not known"},
    {"Flac20Bits", [](auto &w, auto &) { test::SetFlac(w, 44100, 2, 20, 5); }, outputcode::Flac,
     "44100 Hz, Stereo, 20 bit, compression level 5" + kMark + "FLAC is written with 16 or 24 bits per sample"},
    {"FlacLevel9", [](auto &w, auto &) { test::SetFlac(w, 44100, 2, 16, 9); }, outputcode::Flac,
     "44100 Hz, Stereo, 16 bit, compression level 9" + kMark + "compression level 9 is outside 0–8"},
    {"FlacNineChannels", [](auto &w, auto &) { test::SetFlac(w, 44100, 9, 16, 5); }, outputcode::Flac,
     "44100 Hz, 9 channels, 16 bit, compression level 5" + kMark + "FLAC has 1 to 8 channels"},
    {"FlacAt700000Hz", [](auto &w, auto &) { test::SetFlac(w, 700000, 2, 16, 5); }, outputcode::Flac,
     "700000 Hz, Stereo, 16 bit, compression level 5" + kMark + "700000 Hz is not a FLAC sample rate"},
    {"OpusMonoAt320kbps", [](auto &w, auto &) { test::SetOpus(w, 320, 1, 0, 10); }, outputcode::Opus,
     "48000 Hz, Mono, 320 kbps VBR, complexity 10" + kMark + "Opus takes at most 256 kbps in mono"},
    {"OpusAt4kbps", [](auto &w, auto &) { test::SetOpus(w, 4, 2, 0, 10); }, outputcode::Opus,
     "48000 Hz, Stereo, 4 kbps VBR, complexity 10" + kMark + "4 kbps is outside Opus's 6\u2013510 kbps"},
    {"OpusComplexity11", [](auto &w, auto &) { test::SetOpus(w, 128, 2, 0, 11); }, outputcode::Opus,
     "48000 Hz, Stereo, 128 kbps VBR, complexity 11" + kMark + "complexity 11 is outside 0\u201310"},
    {"OpusMode3", [](auto &w, auto &) { test::SetOpus(w, 128, 2, 3, 10); }, outputcode::Opus,
     "48000 Hz, Stereo, 128 kbps mode 3, complexity 10" + kMark + "Opus mode 3 is not one of 0\u20132"},
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, IsMarkedInTheTextAndRaisedByCreateOutputWithoutAFile) {
    const RefusalCase &c = GetParam();
    QTemporaryDir dir;
    const std::string path = dir.filePath("refused.out").toStdString();
    auto writer = MakeWriter();
    auto lame = MakeLameEncoder();
    c.apply(*writer.get(), *lame.get());
    const std::string text = writer->GetFormatText();
    EXPECT_EQ(text, c.text);

    try {
        writer->CreateOutput(path, c.formatCode);
        FAIL() << "CreateOutput accepted " << text;
    } catch (const ComponentError &e) {
        EXPECT_EQ(text.substr(text.find(kMark) + kMark.size()), e.reason());
        EXPECT_EQ(e.interfaceName(), "AudioFile2");
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

INSTANTIATE_TEST_SUITE_P(Combinations, Refusal, ::testing::ValuesIn(kRefused),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RefusalKeepsFiles, ARefusedOutputLeavesAFileOfTheSameNameAlone) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("taken.mp2").toStdString();
    std::ofstream(path) << "keep me";
    auto writer = MakeWriter();
    writer->SetMp2(96000, 128, 2);
    EXPECT_THROW(writer->CreateOutput(path, outputcode::Mp2), ComponentError);
    std::ifstream in(path);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "keep me");
}

}  // namespace
}  // namespace sonvera::test
