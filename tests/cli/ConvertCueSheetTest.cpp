// sonvera-convert given cue sheets: one result a track, named after the image
// and the track's number, or from the sheet's titles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConvertCommandFixture.h"
#include "CueImages.h"
#include "TestSupport.h"

namespace sonvera {
namespace {

using test::ConvertCommandTest;
using test::Lines;
using test::Names;

// Track 02's INDEX 01 at 00:01:40 is 1 second plus 40 frames at 75 frames a second, and the split
// falls there. Its INDEX 00 pregap therefore ends up at the end of track 01.
constexpr const char *kSheet =
    "TITLE \"Album\"\n"
    "FILE \"image.flac\" WAVE\n"
    "  TRACK 01 AUDIO\n"
    "    TITLE \"Opening\"\n"
    "    INDEX 01 00:00:00\n"
    "  TRACK 02 AUDIO\n"
    "    TITLE \"Closing\"\n"
    "    INDEX 00 00:01:00\n"
    "    INDEX 01 00:01:40\n";

class ConvertCueSheetTest : public ConvertCommandTest {
protected:
    // The base SetUp runs first because it sets up base, out and settingsFile. The sheet names its
    // image by a bare file name, so the image must sit beside the sheet in base/in.
    void SetUp() override {
        ConvertCommandTest::SetUp();
        test::CueImage made;
        made.path = image = base + "/in/image.flac";
        made.seconds = 3;
        test::MakeCueImage(made);
        cue = base + "/in/image.cue";
        test::WriteText(cue, kSheet);
    }
    std::string image, cue;
};

// The broken sheet names a missing gone.wav. Its failure makes the exit status 1, while the good
// sheet's two tracks are still converted and reported with " #NN" after the image's path.
TEST_F(ConvertCueSheetTest, ASheetGivesAResultATrackAndABrokenOneIsNamed) {
    const std::string broken = base + "/broken.cue";
    test::WriteText(broken, "FILE \"gone.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    const test::ProgramRun run = Convert({"--settings", settingsFile, "--format", "wav", "--out", out, cue, broken});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{
                  "OK\t" + image + " #01\t" + out + "image #01.wav",
                  "OK\t" + image + " #02\t" + out + "image #02.wav",
                  "X\t" + broken + "\tThe image \"gone.wav\" cannot be added: No such file or directory",
              }));
    // Track 01 ends at INDEX 01 of track 02: (75 + 40) * 44100 / 75 = 115 * 588 = 67620 frames.
    // Track 02 takes the rest of the 3-second image: 132300 - 67620 = 64680 frames.
    EXPECT_EQ(test::DecodedFrames(out + "image #01.wav"), (75 + 40) * 44100 / 75);
    EXPECT_EQ(test::DecodedFrames(out + "image #02.wav"), 3 * 44100 - (75 + 40) * 44100 / 75);
}

// Given only the folder, the program finds the sheet and writes one file for each TITLE, not one
// for the image. The album tag comes from the sheet's top-level TITLE, and the track tag has no
// leading zero.
TEST_F(ConvertCueSheetTest, AFolderWithASheetIsConvertedTrackByTrackNamedFromItsTitles) {
    const test::ProgramRun run =
        Convert({"--settings", settingsFile, "--format", "flac", "--out", out, "--naming", "title", base + "/in"});
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_EQ(Names(out), (std::vector<std::string>{"Closing.flac", "Opening.flac"}));
    const test::ProbeResult closing = test::Probe(out + "Closing.flac");
    EXPECT_EQ(closing.tags.at("album"), "Album");
    EXPECT_EQ(closing.tags.at("track"), "2");
}

}  // namespace
}  // namespace sonvera
