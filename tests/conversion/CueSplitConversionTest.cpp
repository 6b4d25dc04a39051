// The tracks of a cue sheet converted: played back to back, the outputs are
// the image sample for sample, as ffmpeg decodes both.
#include <gtest/gtest.h>

#include <filesystem>

#include "ConversionFixture.h"
#include "CueImages.h"
#include "conversion/OutputNaming.h"

namespace sonvera {
namespace {

namespace fs = std::filesystem;

// Pregaps before tracks 2 and 4 (they end the track before), indexes at odd
// CD frames, the last track running to the image's end.
constexpr const char *kSheet =
    "PERFORMER \"Band\"\n"
    "TITLE \"Album\"\n"
    "FILE \"image.%s\" WAVE\n"
    "  TRACK 01 AUDIO\n"
    "    TITLE \"One\"\n"
    "    INDEX 01 00:00:00\n"
    "  TRACK 02 AUDIO\n"
    "    TITLE \"Two\"\n"
    "    INDEX 00 00:01:37\n"
    "    INDEX 01 00:02:01\n"
    "  TRACK 03 AUDIO\n"
    "    TITLE \"Three\"\n"
    "    INDEX 01 00:03:74\n"
    "  TRACK 04 AUDIO\n"
    "    TITLE \"Four\"\n"
    "    INDEX 00 00:04:02\n"
    "    INDEX 01 00:04:50\n";

// Puts the image's extension into the sheet's FILE line; the sheet is far below the 1024 bytes of
// the buffer, which snprintf would otherwise truncate.
std::string Sheet(const std::string &extension) {
    char text[1024];
    std::snprintf(text, sizeof text, kSheet, extension.c_str());
    return text;
}

// imageCodec holds the ffmpeg arguments that write the image, and rate serves both as the image's
// rate and as the output rate requested.
struct SplitCase {
    const char *name;
    const char *imageExtension;
    std::vector<std::string> imageCodec;
    int rate;
    OutputFormat output;
};

void PrintTo(const SplitCase &c, std::ostream *out) { *out << c.name; }

class CueSplitConversionTest : public test::ConversionRunFixture, public ::testing::WithParamInterface<SplitCase> {};

// Builds a 6-second image with its cue sheet, splits it into four tracks, and checks each track's
// length and tags as well as the joined samples.
TEST_P(CueSplitConversionTest, TheTracksBackToBackAreTheImage) {
    const SplitCase &c = GetParam();
    test::CueImage image;
    image.path = base() + "/image." + c.imageExtension;
    image.rate = c.rate;
    image.seconds = 6;
    image.codec = c.imageCodec;
    test::MakeCueImage(image);
    const std::string cue = base() + "/image.cue";
    test::WriteText(cue, Sheet(c.imageExtension));
    ASSERT_TRUE(adder.AddSourceFile(cue, false));
    // Each TRACK of the sheet becomes one job.
    ASSERT_EQ(jobs.Count(), 4);

    host.format = c.output;
    // The output rate, channels and bits match the image, so nothing is resampled or dithered and
    // sample-exact comparison is possible.
    settings.WavFrequency = settings.FlacFrequency = c.rate;
    settings.WavChannels = settings.FlacChannels = 2;
    settings.WavBitsPerSample = settings.FlacBitsPerSample = 16;
    Convert();

    const std::string extension = OutputExtension(c.output);
    // The frames each track holds: from its INDEX 01 to the next one's.
    const std::int64_t starts[] = {0, 2 * 75 + 1, 3 * 75 + 74, 4 * 75 + 50};
    std::string joined;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(status(i), "OK") << jobs.At(i)->statusReason;
        // Tracks are written as "image #01" to "image #04" in the host's folder.
        const std::string output = host.folder + "image #0" + std::to_string(i + 1) + extension;
        ASSERT_TRUE(fs::exists(output));
        const std::string samples = test::DecodedS16(output);
        // 44100 and 48000 are both multiples of 75, so frame*rate/75 is exact; at 44100 track 1
        // ends at 151*588 = 88788 samples, and track 4 runs from 205800 to 6*44100 = 264600.
        const std::int64_t end =
            i < 3 ? starts[i + 1] * c.rate / 75 : static_cast<std::int64_t>(image.seconds * c.rate);
        // Decoded s16 stereo takes 4 bytes per sample frame, hence the division by 4.
        EXPECT_EQ(static_cast<std::int64_t>(samples.size()) / 4, end - starts[i] * c.rate / 75);
        joined += samples;
        test::ProbeResult probe = test::Probe(output);
        EXPECT_EQ(probe.sampleRate, c.rate);
        // The track tag is the 1-based track number.
        EXPECT_EQ(probe.tags["track"], std::to_string(i + 1));
        EXPECT_EQ(probe.tags["album"], "Album");
        EXPECT_EQ(probe.tags["artist"], "Band");
    }
    // Decoding the image the same way as the tracks lets any difference come only from the split.
    const std::string whole = test::DecodedS16(image.path);
    ASSERT_EQ(joined.size(), whole.size());
    // EXPECT_TRUE rather than EXPECT_EQ keeps a failure from printing both multi-megabyte strings.
    EXPECT_TRUE(joined == whole) << "the tracks differ from the image";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Images, CueSplitConversionTest, ::testing::Values(
    SplitCase{"FlacImageToWav",   "flac", {"-c:a", "flac", "-sample_fmt", "s16"}, 44100, OutputFormat::Wav},
    SplitCase{"FlacImageToFlac",  "flac", {"-c:a", "flac", "-sample_fmt", "s16"}, 48000, OutputFormat::Flac},
    SplitCase{"WavImageToFlac",   "wav",  {"-c:a", "pcm_s16le"}, 44100, OutputFormat::Flac},
    SplitCase{"WavImageToWav",    "wav",  {"-c:a", "pcm_s16le"}, 48000, OutputFormat::Wav}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace sonvera
