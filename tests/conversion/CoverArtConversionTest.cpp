/*
 * Converts the same four sources into each output format and probes the outputs to check that an
 * attached picture arrives with its bytes unchanged wherever the format is expected to hold one.
 * SetUpTestSuite builds the sources once in a shared temporary directory that the static members
 * point to. Each parameter run then adds them as jobs through the fixture's adder, empties the
 * third job's picture, converts, and probes what was written. The parameter pairs a format with
 * whether it should keep a picture.
 */
#include <gtest/gtest.h>

#include "ConversionFixture.h"
#include "CoverArtSupport.h"
#include "components/OutputFormats.h"

namespace sonvera {
namespace {

struct CoverOutput {
    OutputFormat format;
    bool holdsPicture;
};

// Lets gtest print a parameter as the format's option string rather than the struct's raw bytes.
void PrintTo(const CoverOutput &o, std::ostream *os) { *os << OutputFormatAt(static_cast<int>(o.format))->option; }

// The sources are the same for every output: made once.
class CoverArtConversion : public test::ConversionRunFixture, public ::testing::WithParamInterface<CoverOutput> {
protected:
    // Runs once before all parameter instances, so every format converts byte-identical sources
    // and the images are made only once.
    static void SetUpTestSuite() {
        sources = new QTemporaryDir;
        jpeg = test::MakeImage("JPG", 48, 36);
        // Larger than an Ogg page and the room an MP3 writer leaves for tags, within
        // what one WMA header attribute holds (64 KiB).
        png = test::MakeImage("PNG", 140, 140, true);
        test::MakeSourceWithPicture(source("jpeg.mp3"), {"-c:a", "libmp3lame"}, jpeg);
        test::MakeSourceWithPicture(source("png.flac"), {"-c:a", "flac"}, png);
        // This source embeds the PNG so that its job starts with a picture, which the test then
        // takes away.
        test::MakeSourceWithPicture(source("removed.mp3"), {"-c:a", "libmp3lame"}, png);
        // A WAV tone with no picture at all, the case where no picture should ever appear.
        test::MakeTone(source("plain.wav"), 1.0, 44100, 2, {"-c:a", "pcm_s16le"});
    }
    static void TearDownTestSuite() { delete sources; }
    // Only valid between SetUpTestSuite and TearDownTestSuite, while sources points at a live
    // directory.
    static std::string source(const char *name) { return sources->filePath(name).toStdString(); }

    static inline QTemporaryDir *sources = nullptr;
    static inline std::string jpeg, png;
};

// A source's picture reaches every output that can hold one with the same
// bytes; a source without one, or whose job had it removed, gives none.
TEST_P(CoverArtConversion, ThePictureOfTheJobIsTheOutputs) {
    const OutputFormatInfo &format = *OutputFormatAt(static_cast<int>(GetParam().format));
    // Keeps the PNG within the size band named above; if the encoder's output drifts out of it,
    // the test stops here rather than later on a misleading picture check.
    ASSERT_GT(png.size(), 55000u);
    ASSERT_LT(png.size(), 65000u);
    // Adding order fixes the job indexes: job 2 is removed.mp3.
    for (const char *name : {"jpeg.mp3", "png.flac", "removed.mp3", "plain.wav"})
        ASSERT_TRUE(adder.AddSourceFile(source(name), false));
    // Checks that the adder read the embedded picture, so that clearing it below really removes
    // something.
    ASSERT_FALSE(jobs.At(2)->tags.picture.empty());
    jobs.At(2)->tags.picture = {};
    host.format = format.format;
    Convert();
    // The job index and its reason are printed so a failing format shows which source broke.
    for (int i = 0; i < jobs.Count(); ++i) EXPECT_EQ(status(i), "OK") << i << ": " << jobs.At(i)->statusReason;

    // An output is named after the source's stem, e.g. "png.flac" to Ogg gives folder + "png" +
    // the Ogg extension.
    const auto out = [&](const char *name) { return host.folder + name + format.extension; };
    const test::AttachedPicture fromJpeg = test::ProbeAttachedPicture(out("jpeg"));
    const test::AttachedPicture fromPng = test::ProbeAttachedPicture(out("png"));
    // WAV is the only entry listed without picture support.
    if (GetParam().holdsPicture) {
        ASSERT_TRUE(fromJpeg.found && fromPng.found);
        EXPECT_EQ(fromJpeg.codec, "mjpeg");
        EXPECT_EQ(fromJpeg.width, 48);
        EXPECT_EQ(fromJpeg.height, 36);
        EXPECT_EQ(fromJpeg.bytes, jpeg);
        EXPECT_EQ(fromPng.codec, "png");
        EXPECT_EQ(fromPng.width, 140);
        EXPECT_EQ(fromPng.bytes, png);
    } else {
        EXPECT_FALSE(fromJpeg.found || fromPng.found);
    }
    // Holds for every format: the cleared job and the WAV with no picture must both come out bare.
    EXPECT_FALSE(test::ProbeAttachedPicture(out("removed")).found);
    EXPECT_FALSE(test::ProbeAttachedPicture(out("plain")).found);
}

INSTANTIATE_TEST_SUITE_P(Outputs, CoverArtConversion,
                         ::testing::Values(CoverOutput{OutputFormat::Mp3, true}, CoverOutput{OutputFormat::Wma, true},
                                           CoverOutput{OutputFormat::Wav, false}, CoverOutput{OutputFormat::Ogg, true},
                                           CoverOutput{OutputFormat::Mp2, true}, CoverOutput{OutputFormat::Flac, true},
                                           CoverOutput{OutputFormat::Opus, true}, CoverOutput{OutputFormat::M4a, true},
                                           CoverOutput{OutputFormat::Aiff, true},
                                           CoverOutput{OutputFormat::WavPack, true}),
                         [](const auto &info) {
                             // Test names reuse the option string that PrintTo shows.
                             return std::string(OutputFormatAt(static_cast<int>(info.param.format))->option);
                         });

}  // namespace
}  // namespace sonvera
