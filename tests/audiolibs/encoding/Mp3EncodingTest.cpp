// MP3 through LAME: the channel mode in every frame header, VBR with its Xing
// tag, and a later CBR apply that really is CBR again.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <set>

#include "EncodingSupport.h"
#include "MpegFrames.h"
#include "TestSupport.h"

namespace sonvera::test {
namespace {

// Channel mode 0 means mono.
void ApplyMp3(AudioFile2 &writer, AudioFile2LameEnc &lame, int rate, int kbps, int channelMode, int maxKbps = 0,
              int quality = -1) {
    // The channel count follows from the mode: mode 0 asks for one channel, every other mode for
    // two; maxKbps 0 and quality -1 are the values the CBR callers leave in place.
    ApplyLame(writer, lame, rate, kbps, channelMode == 0 ? 1 : 2, channelMode, maxKbps, quality);
}

// The audio frames, without the tag frame LAME writes first.
std::vector<MpegFrame> AudioFrames(const std::string &path) {
    // Uses EXPECT and not ASSERT because the helper returns a value; the early return keeps erase
    // off an empty vector.
    std::vector<MpegFrame> frames = ReadMpegFrames(path);
    EXPECT_FALSE(frames.empty());
    if (frames.empty()) return frames;
    EXPECT_TRUE(frames.front().infoTag) << "no Xing/Info frame at the start";
    // Drops the first frame, which holds the Xing or Info tag and no audio, so callers check only
    // real audio headers.
    frames.erase(frames.begin());
    return frames;
}

// expectedModeBits is the header's two-bit channel mode: 0 stereo, 1 joint stereo, 2 dual channel,
// 3 mono; forced and plain joint stereo both give 1.
struct ModeCase {
    int channelMode;
    int expectedModeBits;
    const char *name;
};

void PrintTo(const ModeCase &c, std::ostream *os) { *os << c.name; }

class Mp3ChannelMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(Mp3ChannelMode, EveryFrameHeaderCarriesTheMode) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("mode.mp3").toStdString();
    auto writer = MakeWriter();
    auto lame = MakeLameEncoder();
    ApplyMp3(*writer.get(), *lame.get(), 44100, 128, GetParam().channelMode);
    EncodeTone(*writer.get(), path, outputcode::Mp3, 2.0, 44100, 2, true);

    const auto frames = AudioFrames(path);
    // Two seconds at 44100 Hz in 1152-sample frames is about 76 frames (88200 / 1152 = 76.6), so
    // more than 50 shows the whole stream was walked.
    ASSERT_GT(frames.size(), 50u);
    for (const auto &frame : frames) ASSERT_EQ(frame.modeBits, GetParam().expectedModeBits);
    // Probe decodes the stream, so the mode must also give the channel count a player sees.
    EXPECT_EQ(Probe(path).channels, GetParam().channelMode == 0 ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, Mp3ChannelMode,
                         ::testing::Values(ModeCase{0, 3, "Mono"}, ModeCase{1, 0, "Stereo"},
                                           ModeCase{2, 1, "JointStereo"}, ModeCase{3, 1, "ForcedJoinStereo"},
                                           ModeCase{4, 2, "DualChannel"}),
                         [](const auto &info) { return std::string(info.param.name); });

// Forced joint stereo sets the mid/side bit in every frame; plain joint stereo decides per frame,
// so at least one frame of the same input must be left/right.
TEST(Mp3Encoding, ForcedJointStereoCodesEveryFrameAsMidSideWhereJointStereoChooses) {
    QTemporaryDir dir;
    auto writer = MakeWriter();
    auto lame = MakeLameEncoder();
    const auto encode = [&](int mode) {
        const std::string path = dir.filePath("m" + QString::number(mode) + ".mp3").toStdString();
        ApplyMp3(*writer.get(), *lame.get(), 44100, 128, mode);
        // Two unrelated tones: left/right coding suits them better than mid/side.
        EncodeTone(*writer.get(), path, outputcode::Mp3, 2.0, 44100, 2, true);
        return AudioFrames(path);
    };
    // The same writer and encoder are reused; each ApplyMp3 call sets the mode afresh.
    const auto forced = encode(3);
    EXPECT_TRUE(std::all_of(forced.begin(), forced.end(), [](const MpegFrame &f) { return f.midSide; }));
    const auto joint = encode(2);
    EXPECT_FALSE(std::all_of(joint.begin(), joint.end(), [](const MpegFrame &f) { return f.midSide; }));
}

struct VbrCase {
    int quality;
    int maxKbps;
};

void PrintTo(const VbrCase &c, std::ostream *os) { *os << "quality " << c.quality << ", max " << c.maxKbps << " kbps"; }

class Mp3Vbr : public ::testing::TestWithParam<VbrCase> {};

// The first frame must carry a Xing tag, and no audio frame may go above the chosen maximum
// bitrate.
TEST_P(Mp3Vbr, WritesAXingTagAndStaysBelowTheMaximum) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("vbr.mp3").toStdString();
    auto writer = MakeWriter();
    auto lame = MakeLameEncoder();
    ApplyMp3(*writer.get(), *lame.get(), 44100, 128, 2, GetParam().maxKbps, GetParam().quality);
    EncodeTone(*writer.get(), path, outputcode::Mp3, 2.0, 44100, 2, true);

    const auto all = ReadMpegFrames(path);
    ASSERT_FALSE(all.empty());
    EXPECT_TRUE(all.front().xingTag) << "a VBR stream starts with a Xing frame";
    for (const auto &frame : AudioFrames(path)) ASSERT_LE(frame.bitrateKbps, GetParam().maxKbps);
    const ProbeResult probe = Probe(path);
    EXPECT_EQ(probe.codec, "mp3");
    // The stated length must still match the two-second source within DurationTolerance at 44100
    // Hz.
    EXPECT_NEAR(probe.duration, 2.0, DurationTolerance(44100));
}

// Every offered quality once, and the offered maximum bitrates MPEG-1 has.
INSTANTIATE_TEST_SUITE_P(Qualities, Mp3Vbr,
                         ::testing::Values(VbrCase{0, 320}, VbrCase{1, 256}, VbrCase{2, 224}, VbrCase{3, 192},
                                           VbrCase{4, 160}, VbrCase{5, 128}, VbrCase{6, 112}, VbrCase{7, 96},
                                           VbrCase{8, 64}, VbrCase{9, 56}, VbrCase{9, 48}, VbrCase{9, 32}),
                         [](const auto &info) {
                             // Names such as q9_max48 keep the three quality-9 cases apart.
                             return "q" + std::to_string(info.param.quality) + "_max" +
                                    std::to_string(info.param.maxKbps);
                         });

// Quality 0 against quality 9, both capped at 320 kbps: the best file must be larger, and its
// frames must use more than one bitrate.
TEST(Mp3Encoding, VbrBitrateVariesAndBetterQualityGivesMoreBits) {
    QTemporaryDir dir;
    auto writer = MakeWriter();
    auto lame = MakeLameEncoder();
    const auto encode = [&](int quality) {
        const std::string path = dir.filePath("q" + QString::number(quality) + ".mp3").toStdString();
        ApplyMp3(*writer.get(), *lame.get(), 44100, 128, 2, 320, quality);
        EncodeTone(*writer.get(), path, outputcode::Mp3, 2.0, 44100, 2, true);
        return path;
    };
    const std::string best = encode(0);
    const std::string worst = encode(9);
    std::set<int> rates;
    for (const auto &frame : AudioFrames(best)) rates.insert(frame.bitrateKbps);
    EXPECT_GT(rates.size(), 1u) << "a VBR stream uses more than one bitrate";
    EXPECT_GT(std::filesystem::file_size(best), std::filesystem::file_size(worst));
}

// Encodes VBR first so the writer and encoder hold VBR settings, then applies plain CBR and checks
// that none of them linger: the text says CBR, the first frame has no Xing tag, and every audio
// frame is 160 kbps.
TEST(Mp3Encoding, AnApplyWithoutTheVbrCallsIsCbrAgain) {
    QTemporaryDir dir;
    auto writer = MakeWriter();
    auto lame = MakeLameEncoder();
    ApplyMp3(*writer.get(), *lame.get(), 44100, 128, 2, 192, 7);
    EncodeTone(*writer.get(), dir.filePath("vbr.mp3").toStdString(), outputcode::Mp3);

    const std::string path = dir.filePath("cbr.mp3").toStdString();
    ApplyMp3(*writer.get(), *lame.get(), 44100, 160, 2);
    EXPECT_EQ(writer->GetFormatText(), "44100 Hz, Joint Stereo, 160 kbps CBR");
    EncodeTone(*writer.get(), path, outputcode::Mp3);
    const auto all = ReadMpegFrames(path);
    ASSERT_FALSE(all.empty());
    // AudioFrames still expects an Info frame here, so the CBR stream keeps a tag frame, just not
    // a Xing one.
    EXPECT_FALSE(all.front().xingTag);
    for (const auto &frame : AudioFrames(path)) ASSERT_EQ(frame.bitrateKbps, 160);
}

TEST(Mp3Encoding, MonoSourceIsSpreadToBothSidesAtFullLevel) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("wide.mp3").toStdString();
    auto writer = MakeWriter();
    auto lame = MakeLameEncoder();
    ApplyMp3(*writer.get(), *lame.get(), 48000, 192, 1);
    EncodeTone(*writer.get(), path, outputcode::Mp3, 2.0, 22050, 1);
    std::string raw;
    // A mono 22050 Hz source goes into a 48000 Hz stereo encode; ffmpeg's pan filter keeps only
    // the right channel, as signed 16-bit little-endian samples.
    ASSERT_EQ(RunProgram("ffmpeg", {"-v", "error", "-i", path, "-af", "pan=mono|c0=c1", "-f", "s16le", "-"}, &raw), 0);
    int peak = 0;
    // Rebuilds each sample from its low and high byte; the i + 1 bound skips a trailing odd byte.
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2)
        peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>(
                                  static_cast<unsigned char>(raw[i]) | static_cast<unsigned char>(raw[i + 1]) << 8))));
    // 16384 is half of 16-bit full scale, and 1600 is about ten percent of it, room for the
    // coder's error.
    EXPECT_NEAR(peak, 16384, 1600) << "the right channel should carry the tone at the source's level";
}

}  // namespace
}  // namespace sonvera::test
