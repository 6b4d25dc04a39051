// Naming patterns and outputs beside their sources, through sonvera-convert.
#include <sys/stat.h>

#include "ConvertCommandFixture.h"
#include "FileSystemFaults.h"

namespace sonvera {
namespace {

namespace fs = std::filesystem;
using test::ConvertCommandTest;
using test::Lines;
using test::Names;
using test::Tree;

// Adds FLAC sources carrying chosen tags and a check that an output is an MP3 of a given length
// and title, for runs that name outputs by a pattern or put them beside their sources.
class NamingPatternCommandTest : public ConvertCommandTest {
protected:
    // A FLAC source with the given tags (ffmpeg's names: title, artist, album, date, track).
    std::string Tagged(const std::string &name, double seconds, const std::vector<std::string> &tags) {
        const std::string path = base + "/in/" + name;
        // Folders are made first because a name may hold subfolders, as "sub/y.flac" or
        // "album/a.flac" do.
        fs::create_directories(fs::path(path).parent_path());
        std::vector<std::string> extra = {"-c:a", "flac"};
        // Each "key=value" tag becomes its own "-metadata" pair after the FLAC codec choice.
        for (const std::string &tag : tags) {
            extra.push_back("-metadata");
            extra.push_back(tag);
        }
        test::MakeTone(path, seconds, 44100, 2, extra);
        return path;
    }
    // The output is an MP3 of the source's length, carrying its title.
    static void ExpectMp3(const std::string &path, double seconds, const std::string &title) {
        const test::ProbeResult probe = test::Probe(path);
        ASSERT_TRUE(probe.ok) << path;
        EXPECT_EQ(probe.codec, "mp3") << path;
        // A tolerance of 0.08 s on the length.
        EXPECT_NEAR(probe.duration, seconds, 0.08) << path;
        // A missing title tag counts as an empty title, so an untagged source is checked against
        // "".
        EXPECT_EQ(probe.tags.count("title") ? probe.tags.at("title") : std::string(), title) << path;
    }
};

// Album artist and disc as taggers write them: Vorbis comments by ffmpeg, ID3v2 frames by lame.
TEST_F(NamingPatternCommandTest, AlbumArtistAndDiscComeFromTheFilesOwnTags) {
    const std::string flac =
        Tagged("x.flac", 0.5, {"title=Song", "album_artist=Various Artists", "album=Album", "disc=2/3", "track=5"});
    const std::string wav = Source("y.wav", 0.5);
    const std::string mp3 = base + "/in/y.mp3";
    // lame writes album artist and disc as raw ID3v2 frames (TPE2, TPOS) through --tv, so both tag
    // kinds reach the same pattern; lame must end with status 0.
    ASSERT_EQ(test::RunProgram("lame", {"--quiet", "--tt", "Other", "--tl", "Album", "--tn", "7", "--tv",
                                        "TPE2=Various Artists", "--tv", "TPOS=1/3", wav, mp3}),
              0);
    const test::ProgramRun run =
        Convert({"--settings", settingsFile, "--format", "ogg", "--out", out, "--naming-pattern",
                 "{albumartist}/{album} ({disc} of {disctotal})/{track:02} {title}", flac, mp3});
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    // Tree lists paths sorted, so disc 1 comes before disc 2; "1/3" gives {disc} 1 and {disctotal}
    // 3, and track 7 with ":02" gives "07".
    EXPECT_EQ(Tree(out), (std::vector<std::string>{"Various Artists/Album (1 of 3)/07 Other.ogg",
                                                   "Various Artists/Album (2 of 3)/05 Song.ogg"}));
}

TEST_F(NamingPatternCommandTest, ThePatternNamesOutputsAndTheirFoldersFromTheTags) {
    const std::string full =
        Tagged("a.flac", 1.0, {"title=Song", "artist=Band", "album=Album", "date=2001", "track=3"});
    const std::string again =
        Tagged("b.flac", 1.4, {"title=Song", "artist=Band", "album=Album", "date=2001", "track=3"});
    const std::string noYear = Tagged("c.flac", 0.6, {"title=.hidden", "artist=AC/DC", "album=Best", "track=12"});
    const std::string untagged = Source("plain.wav", 0.8);
    const test::ProgramRun run =
        Convert({"--settings", settingsFile, "--format", "mp3", "--jobs", "1", "--out", out, "--naming-pattern",
                 "{artist}/{year} - {album}/{track:02} {title}", full, again, noYear, untagged});
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    // Sorted as Tree gives them: outputs[1] is full's, outputs[2] the same name numbered for
    // again, and outputs[0] is noYear's, whose "/" in "AC/DC" is expected as "_" and whose missing
    // year leaves only "Best" for its folder.
    const std::vector<std::string> outputs = {"AC_DC/Best/12 .hidden.mp3", "Band/2001 - Album/03 Song.mp3",
                                              "Band/2001 - Album/03 Song_1.mp3", "plain.mp3"};
    EXPECT_EQ(Tree(out), outputs);
    EXPECT_EQ(Lines(run.out),
              Lines("OK\t" + full + "\t" + out + outputs[1] + "\nOK\t" + again + "\t" + out + outputs[2] + "\nOK\t" +
                    noYear + "\t" + out + outputs[0] + "\nOK\t" + untagged + "\t" + out + outputs[3] + "\n"));
    ExpectMp3(out + outputs[0], 0.6, ".hidden");
    ExpectMp3(out + outputs[1], 1.0, "Song");
    ExpectMp3(out + outputs[2], 1.4, "Song");
    // plain.wav has no tags, so it keeps its source name and its output no title.
    ExpectMp3(out + outputs[3], 0.8, "");
}

// Nothing is converted for a pattern that cannot name outputs; the reason is given.
TEST_F(NamingPatternCommandTest, APatternThatCannotNameOutputsIsAUsageError) {
    const std::string a = Source("a.wav", 0.3);
    // Each refused pattern is paired with a fragment of the reason the error must contain.
    const std::pair<std::string, std::string> refused[] = {
        {"{artist}/{title", "is not closed"},
        {"{title}}", "without its '{'"},
        {"{track:2} {title}", "unknown format \":2\""},
        {"{track:02x}", "unknown format"},
        {"../{title}", "\"..\""},
        {"/tmp/{title}", "starts with '/'"},
    };
    for (const auto &[pattern, reason] : refused) {
        const test::ProgramRun run =
            Convert({"--settings", settingsFile, "--format", "mp3", "--out", out, "--naming-pattern", pattern, a});
        EXPECT_EQ(run.exitCode, 2) << pattern;
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_NE(run.err.find("--naming-pattern \"" + pattern + "\": "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
    }
    // A run that gives both --naming and --naming-pattern, without --out, must also end with
    // status 2.
    EXPECT_EQ(Convert({"--settings", settingsFile, "--naming", "title", "--naming-pattern", "{title}", a}).exitCode, 2);
    // The saved pattern is checked before anything is read.
    test::WriteBytes(settingsFile,
                     "[general]\nOutputFileNameIndex=1\nRenameOutputFileIndex=4\nNamingPattern={album/{title}\n");
    const test::ProgramRun saved = Convert({"--settings", settingsFile, "--format", "mp3", "--out", out, a});
    EXPECT_EQ(saved.exitCode, 2);
    EXPECT_NE(saved.err.find("the saved naming pattern \"{album/{title}\": the '{' at character 1 is not closed"),
              std::string::npos)
        << saved.err;
    // A refused pattern leaves no output folder made.
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(NamingPatternCommandTest, TheSavedPatternNamesWhenItsRuleIsChosen) {
    const std::string a = Tagged("a.flac", 0.5, {"title=Song", "artist=Band", "album=Album", "track=7"});
    // With track 7, "{track:03}" gives "007", and "{source}" gives the source's name without
    // extension, "a".
    test::WriteBytes(settingsFile,
                     "[general]\nOutputFileNameIndex=1\nRenameOutputFileIndex=4\nNamingPattern={album}/{"
                     "track:03}-{source}\n");
    ASSERT_EQ(Convert({"--settings", settingsFile, "--format", "mp3", "--out", out, a}).exitCode, 0);
    EXPECT_EQ(Tree(out), std::vector<std::string>{"Album/007-a.mp3"});
    // --naming pattern takes the saved pattern, the default one when none is saved.
    fs::remove_all(out);
    // No pattern is saved now, so "--naming pattern" falls back to the default one, which the
    // expected tree shows naming from artist, album, track and title.
    test::WriteBytes(settingsFile, "[general]\nJobsAtOnce=1\n");
    ASSERT_EQ(Convert({"--settings", settingsFile, "--format", "mp3", "--out", out, "--naming", "pattern", a}).exitCode,
              0);
    EXPECT_EQ(Tree(out), std::vector<std::string>{"Band/Album/07 Song.mp3"});
    ExpectMp3(out + "Band/Album/07 Song.mp3", 0.5, "Song");
}

// Outputs beside their sources: a same-format output is numbered rather than
// replacing its source, even when existing files are to be replaced, and no
// output folder is made.
TEST_F(NamingPatternCommandTest, BesideTheSourceNeverReplacesTheSource) {
    // Both rules must give the same result beside the source.
    for (const std::string rule : {"number", "overwrite"}) {
        // The source tree is made afresh each round, so outputs of the first round do not count as
        // existing in the second.
        fs::remove_all(base + "/in");
        const std::string wav = Source("x.wav", 0.7);
        const std::string flac = Tagged("sub/y.flac", 0.9, {"title=Why"});
        const std::string wavBytes = test::ReadBytes(wav);
        const test::ProgramRun run = Convert(
            {"--settings", settingsFile, "--format", "wav", "--beside-source", "--existing", rule, base + "/in"});
        ASSERT_EQ(run.exitCode, 0) << rule << run.err << run.out;
        // x.wav converted to WAV would land on itself, so it is numbered x_1.wav even under
        // overwrite; y.flac becomes y.wav with no clash.
        EXPECT_EQ(Lines(run.out),
                  Lines("OK\t" + wav + "\t" + base + "/in/x_1.wav\nOK\t" + flac + "\t" + base + "/in/sub/y.wav\n"))
            << rule;
        EXPECT_EQ(Tree(base + "/in"), (std::vector<std::string>{"sub/y.flac", "sub/y.wav", "x.wav", "x_1.wav"}));
        EXPECT_TRUE(test::ReadBytes(wav) == wavBytes) << "the source is untouched";
        for (const auto &[path, seconds] : {std::pair<std::string, double>{base + "/in/x_1.wav", 0.7},
                                            std::pair<std::string, double>{base + "/in/sub/y.wav", 0.9}}) {
            const test::ProbeResult probe = test::Probe(path);
            // pcm_s16le is the codec expected for the WAV outputs.
            EXPECT_EQ(probe.codec, "pcm_s16le") << path;
            EXPECT_NEAR(probe.duration, seconds, 0.02) << path;
        }
        EXPECT_FALSE(fs::exists(out));
    }
    const std::string a = base + "/in/x.wav";
    // --beside-source together with --out is a usage error.
    EXPECT_EQ(Convert({"--settings", settingsFile, "--beside-source", "--out", out, a}).exitCode, 2);
}

// The saved choice puts outputs beside their sources; --out overrides it,
// and a pattern's folders go below the source's folder.
TEST_F(NamingPatternCommandTest, TheSavedChoiceAndAPatternBesideTheSource) {
    const std::string a = Tagged("album/a.flac", 0.4, {"title=Song", "artist=Band", "track=1"});
    // The saved choice puts outputs beside their sources even though an output path is saved too.
    test::WriteBytes(settingsFile, "[general]\nOutputBesideSource=1\nOutputPath=" + out + "\n");
    ASSERT_EQ(Convert({"--settings", settingsFile, "--format", "mp3", "--naming-pattern", "mp3/{track:02} {title}", a})
                  .exitCode,
              0);
    // The pattern's "mp3/" folder is made below the source's own folder.
    EXPECT_EQ(Tree(base + "/in/album"), (std::vector<std::string>{"a.flac", "mp3/01 Song.mp3"}));
    ExpectMp3(base + "/in/album/mp3/01 Song.mp3", 0.4, "Song");
    EXPECT_FALSE(fs::exists(out));
    // Given --out, the saved choice gives way and the output takes the source's name in that
    // folder.
    ASSERT_EQ(Convert({"--settings", settingsFile, "--format", "mp3", "--out", out, a}).exitCode, 0);
    EXPECT_EQ(Names(out), std::vector<std::string>{"a.mp3"});
}

// A source folder that takes no file: the job fails with the reason, and
// the source and its folder stay as they were.
TEST_F(NamingPatternCommandTest, AReadOnlySourceFolderFailsTheJobAndLosesNothing) {
    const std::string locked = base + "/in/locked";
    const std::string a = Source("locked/a.wav", 0.5);
    const std::string b = Source("open/b.wav", 0.5);
    const std::string bytes = test::ReadBytes(a);
    // 0555 leaves the folder readable but not writable.
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    test::ProgramRun run;
    // A non-empty result is the reason the run could not hold the permission, as when it runs with
    // rights that ignore it.
    const std::string skipped = test::runWithPermissionsAppliedToPrograms([&] {
        run = Convert({"--settings", settingsFile, "--format", "mp3", "--beside-source", a, b});
    });
    ::chmod(locked.c_str(), 0755);
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0], "OK\t" + b + "\t" + base + "/in/open/b.mp3");
    // Only the message's start is fixed; the reason after it comes from the system.
    EXPECT_TRUE(lines[1].starts_with("X\t" + a + "\tCannot write \"" + locked + "/a.mp3\": ")) << lines[1];
    EXPECT_EQ(Names(locked), std::vector<std::string>{"a.wav"});
    EXPECT_TRUE(test::ReadBytes(a) == bytes);
}

}  // namespace
}  // namespace sonvera
