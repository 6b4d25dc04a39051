// sonvera-convert as a script uses it: its result lines, its exit status, the
// settings it reads and never writes, and Ctrl-C.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "ConvertCommandFixture.h"
#include "CoverArtSupport.h"
#include "FileSystemFaults.h"
#include "TestSupport.h"
#include "UnaddableSources.h"

namespace sonvera {
namespace {

namespace fs = std::filesystem;

using test::ConvertCommandTest;
using test::Lines;
using test::Names;
using test::Tree;

TEST_F(ConvertCommandTest, ConvertsFilesAndWalkedFoldersAndPrintsALinePerJob) {
    const std::string a = Source("a.wav");
    const std::string b = Source("album/b.mp3", 2.0);
    test::WriteBytes(base + "/in/album/notes.txt", "liner notes");  // not a source: the walk skips it
    const test::ProgramRun run =
        Convert({"--settings", settingsFile, "--format", "ogg", "--out", out, a, base + "/in/album"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{"OK\t" + a + "\t" + out + "a.ogg", "OK\t" + b + "\t" + out + "b.ogg"}));
    EXPECT_EQ(Names(out), (std::vector<std::string>{"a.ogg", "b.ogg"}));
    const test::ProbeResult probed = test::Probe(out + "b.ogg");
    EXPECT_EQ(probed.codec, "vorbis");
    EXPECT_NEAR(probed.duration, 2.0, 0.05);
}

TEST_F(ConvertCommandTest, ReadsTheSavedSettingsAndNeverWritesThem) {
    const std::string a = Source("a.wav");
    // Format 4 is MP2; the output folder comes from the file too.
    const std::string saved = "[general]\nOutputFormatIndex=4\nOutputPath=" + out + "\n[mp2]\nMp2Bitrate=192\n";
    test::WriteBytes(settingsFile, saved);
    test::ProgramRun run = Convert({"--settings", settingsFile, a});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(test::Probe(out + "a.mp2").bitRate / 1000, 192);
    // Options apply to one run only.
    run = Convert({"--settings", settingsFile, "--format", "wav", "--out", out + "wav", "--jobs", "1", a});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::exists(out + "wav/a.wav"));
    EXPECT_EQ(test::ReadBytes(settingsFile), saved);
}

// The formats after the first five, each with settings of its own section:
// the job's checks (the output read back, its length) pass and the source's
// tags come along.
struct LaterFormat {
    const char *option;
    const char *settings;
    const char *extension;
    const char *codec;
    int sampleRate;
    int channels;
};

void PrintTo(const LaterFormat &c, std::ostream *os) { *os << c.option; }

class ConvertLaterFormatTest : public ConvertCommandTest, public ::testing::WithParamInterface<LaterFormat> {};

TEST_P(ConvertLaterFormatTest, ConvertsWithItsSectionsSettingsAndTheSourcesTags) {
    const LaterFormat &c = GetParam();
    const std::string a = base + "/in/a.wav";
    test::MakeTone(a, 1.0, 44100, 2, {"-metadata", "title=Song", "-metadata", "artist=Singer"});
    test::WriteBytes(settingsFile, c.settings);
    const test::ProgramRun run = Convert({"--settings", settingsFile, "--format", c.option, "--out", out, a});
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    const std::string output = out + "a" + c.extension;
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"OK\t" + a + "\t" + output}));
    // Nothing but failures goes to standard error: no encoder or muxer chatter.
    EXPECT_EQ(run.err, "");
    test::ProbeResult probed = test::Probe(output);
    EXPECT_EQ(probed.codec, c.codec);
    EXPECT_EQ(probed.sampleRate, c.sampleRate);
    EXPECT_EQ(probed.channels, c.channels);
    // FFmpeg's Ogg reader counts Opus's pre-skip (6.5 ms) into the duration it states.
    EXPECT_NEAR(probed.duration, 1.0, 0.007);
    EXPECT_EQ(probed.tags["title"], "Song");
    EXPECT_EQ(probed.tags["artist"], "Singer");
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ConvertLaterFormatTest,
    ::testing::Values(LaterFormat{"flac", "[flac]\nFlacFrequency=48000\nFlacChannels=1\n", ".flac", "flac", 48000, 1},
                      LaterFormat{"opus", "[opus]\nOpusBitrate=64\nOpusMode=2\n", ".opus", "opus", 48000, 2},
                      LaterFormat{"m4a", "[m4a]\nM4aFrequency=32000\nM4aChannels=1\n", ".m4a", "aac", 32000, 1},
                      LaterFormat{"aiff", "[aiff]\nAiffFrequency=48000\nAiffChannels=1\nAiffBitsPerSample=24\n",
                                  ".aiff", "pcm_s24be", 48000, 1},
                      LaterFormat{"wv", "[wv]\nWvFrequency=32000\nWvCompression=8\n", ".wv", "wavpack", 32000, 2}),
    [](const auto &info) { return std::string(info.param.option); });

// The command goes through the window's adding and conversion: a source's picture comes along.
TEST_F(ConvertCommandTest, CarriesTheSourcesPicture) {
    const std::string a = base + "/in/a.flac";
    const std::string picture = test::MakeImage("PNG", 24, 16);
    test::MakeSourceWithPicture(a, {"-c:a", "flac"}, picture);
    const test::ProgramRun run = Convert({"--settings", settingsFile, "--format", "mp3", "--out", out, a});
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    const test::AttachedPicture found = test::ProbeAttachedPicture(out + "a.mp3");
    EXPECT_EQ(found.codec, "png");
    EXPECT_EQ(found.bytes, picture);
}

// Settings no encoder can produce are refused before any source is read, as
// the window's Convert refuses them.
TEST_F(ConvertCommandTest, SettingsNoEncoderCanProduceAreRefusedWithExitStatusTwo) {
    const std::string a = Source("a.wav");
    test::WriteBytes(settingsFile, "[ogg]\nOggFrequency=8000\nOggNormalBitrate=320\n");
    const test::ProgramRun run = Convert({"--settings", settingsFile, "--format", "ogg", "--out", out, a});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(run.err.rfind("sonvera-convert: the OGG settings cannot be converted: Vorbis cannot encode 8000 Hz", 0),
              0u)
        << run.err;
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(ConvertCommandTest, ABadFileAmongGoodOnesFailsAloneAndTheExitStatusSaysSo) {
    const std::string good = Source("good.wav");
    const std::string bad = base + "/in/bad.mp3";
    test::WriteBytes(bad, "not audio at all");
    const test::ProgramRun run = Convert({"--settings", settingsFile, "--format", "mp3", "--out", out, bad, good});
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0], "OK\t" + good + "\t" + out + "good.mp3");
    EXPECT_EQ(lines[1].rfind("X\t" + bad + "\t", 0), 0u) << lines[1];
    EXPECT_GT(lines[1].size(), ("X\t" + bad + "\t").size()) << "a reason is given";
    EXPECT_EQ(Names(out), std::vector<std::string>{"good.mp3"});
}

TEST_F(ConvertCommandTest, SameNamesAreNumberedInTheGivenOrderWithSeveralJobsAtOnce) {
    std::vector<std::string> args = {"--settings", settingsFile, "--format", "wav", "--out", out, "--jobs", "3"};
    std::vector<std::string> expected;
    const char *folders[] = {"x", "y", "z"};
    const char *outputs[] = {"song.wav", "song_1.wav", "song_2.wav"};
    for (int i = 0; i < 3; ++i) {
        // Lengths that finish in the reverse order.
        args.push_back(Source(std::string(folders[i]) + "/song.wav", 3.0 - i));
        expected.push_back("OK\t" + args.back() + "\t" + out + outputs[i]);
    }
    const test::ProgramRun run = Convert(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Lines(run.out), expected);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(test::Probe(out + outputs[i]).duration, 3.0 - i, 0.05) << outputs[i];
}

// A small library added as a folder, beside a file given on its own: one
// album holds two sources that make the same name, two albums hold the same
// file name. Each source has a length of its own, so an output that replaced
// another would show.
class KeepTreeTest : public ConvertCommandTest {
protected:
    void SetUp() override {
        ConvertCommandTest::SetUp();
        const std::pair<const char *, double> files[] = {{"lib/Artist A/Album 1/Intro.mp3", 0.4},
                                                         {"lib/Artist A/Album 1/Intro.wav", 0.6},
                                                         {"lib/Artist A/Album 1/Song.wav", 0.8},
                                                         {"lib/Artist B/Album 2/Intro.wav", 1.0},
                                                         {"lib/Loose.wav", 1.2},
                                                         {"single/Intro.wav", 1.4}};
        // One encoder process writes them all.
        std::vector<std::string> args = {
            "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100"};
        for (const auto &[name, seconds] : files) {
            const std::string path = base + "/in/" + name;
            fs::create_directories(fs::path(path).parent_path());
            for (const std::string &arg :
                 {std::string("-t"), std::to_string(seconds), std::string("-ac"), std::string("2"), path})
                args.push_back(arg);
            sources.push_back({path, seconds});
        }
        ASSERT_EQ(test::RunProgram("ffmpeg", args), 0);
    }
    std::vector<std::string> Args(std::vector<std::string> options) const {
        std::vector<std::string> args = {"--settings", settingsFile, "--format", "wav", "--out", out};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(base + "/in/lib");
        args.push_back(sources.back().first);
        return args;
    }
    // Each output named as expected, holding its own source's audio.
    void ExpectOutputs(const test::ProgramRun &run, const std::vector<std::string> &outputs) {
        ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
        ASSERT_EQ(outputs.size(), sources.size());
        std::vector<std::string> lines, relative;
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            lines.push_back("OK\t" + sources[i].first + "\t" + out + outputs[i]);
            relative.push_back(outputs[i]);
            // 16-bit stereo at 44100 Hz: the size tells the length, within the headers and the tags.
            const double bytes = static_cast<double>(fs::file_size(out + outputs[i]));
            EXPECT_NEAR(bytes / (44100 * 4), sources[i].second, 0.05) << outputs[i];
        }
        std::sort(lines.begin(), lines.end());
        std::sort(relative.begin(), relative.end());
        EXPECT_EQ(Lines(run.out), lines);
        EXPECT_EQ(Tree(out), relative);
    }
    std::vector<std::pair<std::string, double>> sources;  // in the order they are added
};

TEST_F(KeepTreeTest, KeptFoldersHoldTheirOwnNamesAndFilesGivenAloneGoToTheOutputFolder) {
    // What a killed run left in a kept folder goes once the run writes there.
    const std::string stale = out + "Artist A/Album 1/.Intro.sonvera-part-1-1.wav";
    fs::create_directories(out + "Artist A/Album 1");
    test::WriteBytes(stale, "left over");
    ExpectOutputs(Convert(Args({"--keep-tree"})),
                  {"Artist A/Album 1/Intro.wav", "Artist A/Album 1/Intro_1.wav", "Artist A/Album 1/Song.wav",
                   "Artist B/Album 2/Intro.wav", "Loose.wav", "Intro.wav"});
    EXPECT_FALSE(fs::exists(stale));
}

TEST_F(KeepTreeTest, WithoutItEveryOutputGoesToTheOutputFolderNumberedInListOrder) {
    ExpectOutputs(Convert(Args({})),
                  {"Intro.wav", "Intro_1.wav", "Song.wav", "Intro_2.wav", "Loose.wav", "Intro_3.wav"});
}

// A file where a kept folder should go fails the jobs bound there, with the
// reason; every other job converts, and nothing lands elsewhere.
TEST_F(KeepTreeTest, AFolderThatCannotBeMadeFailsOnlyItsJobs) {
    fs::create_directories(out);
    test::WriteBytes(out + "Artist B", "a file in the way");
    const test::ProgramRun run = Convert(Args({"--keep-tree"}));
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> lines = Lines(run.out);
    const std::string failed =
        "X\t" + sources[3].first + "\tCannot create the folder \"" + out + "Artist B/Album 2/\": ";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string &l) { return l.starts_with("OK\t"); }), 5)
        << run.out;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string &l) { return l.starts_with(failed); }))
        << run.out;
    EXPECT_EQ(Tree(out), (std::vector<std::string>{"Artist A/Album 1/Intro.wav", "Artist A/Album 1/Intro_1.wav",
                                                   "Artist A/Album 1/Song.wav", "Artist B", "Intro.wav", "Loose.wav"}));
}

TEST_F(KeepTreeTest, TheSavedSettingKeepsTheTreeAndTheOptionsOverrideIt) {
    test::WriteBytes(settingsFile, "[general]\nJobsAtOnce=2\nKeepFolderTree=1\n");
    const test::ProgramRun run = Convert(Args({"--no-keep-tree"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Names(out), (std::vector<std::string>{"Intro.wav", "Intro_1.wav", "Intro_2.wav", "Intro_3.wav",
                                                    "Loose.wav", "Song.wav"}));
    fs::remove_all(out);
    ASSERT_EQ(Convert(Args({})).exitCode, 0);
    EXPECT_EQ(Names(out), (std::vector<std::string>{"Artist A", "Artist B", "Intro.wav", "Loose.wav"}));
    EXPECT_EQ(Convert(Args({"--keep-tree", "--no-keep-tree"})).exitCode, 2);
}

TEST_F(ConvertCommandTest, AnOutputFolderThatCannotBeMadeIsNamedWithItsReason) {
    const std::string a = Source("a.wav");
    test::WriteBytes(base + "/file", "a file where a folder should go");
    const test::ProgramRun run = Convert({"--settings", settingsFile, "--out", base + "/file/out", a});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find("cannot create the output folder " + base + "/file/out/: Not a directory"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("Change button"), std::string::npos) << run.err;
}

struct BadUsage {
    const char *name;
    std::vector<std::string> args;
};

std::ostream &operator<<(std::ostream &stream, const BadUsage &usage) { return stream << usage.name; }

class ConvertCommandUsageTest : public ConvertCommandTest, public ::testing::WithParamInterface<BadUsage> {};

TEST_P(ConvertCommandUsageTest, IsRefusedWithExitStatusTwoAndOneLine) {
    std::vector<std::string> args = GetParam().args;
    for (std::string &arg : args)
        if (arg == "SOURCE") arg = Source("a.wav");
    const test::ProgramRun run = Convert(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.empty()) << run.out;
    // One line saying what is wrong, then where to read more; not the whole usage.
    EXPECT_EQ(run.err.rfind("sonvera-convert: ", 0), 0u) << run.err;
    EXPECT_TRUE(run.err.ends_with("\nTry 'sonvera-convert --help' for more information.\n")) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
    EXPECT_FALSE(fs::exists(out));
}

INSTANTIATE_TEST_SUITE_P(Cases, ConvertCommandUsageTest,
                         ::testing::Values(BadUsage{"NoSources", {"--format", "mp3"}},
                                           BadUsage{"UnknownFormat", {"--format", "tta", "SOURCE"}},
                                           BadUsage{"NoJobs", {"--jobs", "0", "SOURCE"}},
                                           BadUsage{"JobsNotANumber", {"--jobs", "many", "SOURCE"}},
                                           BadUsage{"UnknownOption", {"--fast", "SOURCE"}},
                                           BadUsage{"MissingSettingsFile", {"--settings", "/no/such.ini", "SOURCE"}},
                                           BadUsage{"OptionWithoutValue", {"SOURCE", "--out"}}),
                         [](const auto &info) { return std::string(info.param.name); });

// A disk that fails part-way through a source, inside the converting process
// (its reads fail through the preloaded library): that job's line says where,
// the other job converts, and the exit status tells that one failed.
TEST_F(ConvertCommandTest, AReadErrorOfTheDiskFailsItsJobAndSaysWhere) {
    const std::string bad = Source("bad.wav", 4.0);
    const std::string good = Source("good.wav");
    const std::string bytes = test::ReadBytes(bad);
    const auto data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    std::map<std::string, std::string> environment = {
        {"SONVERA_READ_FAULT_PATH", bad},
        // The first 2.5 s of 16-bit stereo read well.
        {"SONVERA_READ_FAULT_AFTER", std::to_string(data + 8 + 44100 * 4 * 5 / 2)}};
    for (const std::string &entry : test::environmentWithPreload(SONVERA_READ_FAULTS_PRELOAD)) {
        const auto equals = entry.find('=');
        if (entry.starts_with("LD_PRELOAD=") || entry.starts_with("ASAN_OPTIONS="))
            environment[entry.substr(0, equals)] = entry.substr(equals + 1);
    }

    const test::ProgramRun run = test::RunProgramCapturing(
        program, {"--settings", settingsFile, "--format", "mp3", "--out", out, bad, good}, environment);

    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{"OK\t" + good + "\t" + out + "good.mp3",
                                        "X\t" + bad + "\tRead error at 00:00:02.5: Input/output error"}));
    EXPECT_EQ(Names(out), std::vector<std::string>{"good.mp3"});
}

// Ctrl-C while a job converts: the process stops that job after its current
// block and leaves nothing in the output folder.
TEST_F(ConvertCommandTest, CtrlCStopsTheRunAndLeavesNoOutput) {
    const std::string source = Source("long.wav", 20.0);  // 3.5 MB
    const std::string later = Source("later.wav");
    int notify[2], release[2], errors[2], results[2];
    ASSERT_EQ(::pipe2(notify, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe(release), 0);
    ASSERT_EQ(::pipe2(errors, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(results, O_CLOEXEC), 0);
    ::fcntl(release[1], F_SETFD, FD_CLOEXEC);
    ::fcntl(notify[1], F_SETFD, 0);  // the shim writes here

    std::vector<std::string> env = test::environmentWithPreload(SONVERA_READ_STALL_SHIM);
    env.push_back("SONVERA_STALL_PATH=" + source);
    env.push_back("SONVERA_STALL_AFTER=2000000");
    env.push_back("SONVERA_STALL_NOTIFY=" + std::to_string(notify[1]));
    env.push_back("SONVERA_STALL_RELEASE=" + std::to_string(release[0]));
    std::vector<char *> envp;
    for (std::string &e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {program, "--settings", settingsFile, "--format", "mp3", "--out",
                                     out,     "--jobs",     "1",          source,     later};
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, results[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    for (int end : {notify[1], release[0], errors[1], results[1]}) ::close(end);

    char byte = 0;
    ASSERT_EQ(::read(notify[0], &byte, 1), 1) << "the conversion never reached the stall";
    ASSERT_EQ(::kill(pid, SIGINT), 0);
    // Once the program says it stops, the held read may go on: the stop is certain by then.
    std::string said;
    char buffer[256];
    ssize_t got = 0;
    while (said.find("stopping") == std::string::npos && (got = ::read(errors[0], buffer, sizeof buffer)) > 0)
        said.append(buffer, static_cast<std::size_t>(got));
    ASSERT_NE(said.find("stopping"), std::string::npos) << said;
    ASSERT_EQ(::write(release[1], "r", 1), 1);
    std::string printed;
    while ((got = ::read(results[0], buffer, sizeof buffer)) > 0) printed.append(buffer, static_cast<std::size_t>(got));
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    for (int end : {notify[0], release[1], errors[0], results[0]}) ::close(end);

    // Cleaned up, it ends by the signal, as a shell's loop around it expects.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    EXPECT_EQ(Lines(printed), (std::vector<std::string>{"--\t" + later + "\tStopped before it started",
                                                        "X\t" + source + "\tStopped by the user"}));
    EXPECT_EQ(Names(out), std::vector<std::string>{}) << "nothing under a final name, no temporary left";
}

// On a terminal the progress line shows the run as the window does, each job
// weighing as much as its source is long: with a 2 s job done and a 20 s one
// at 55 %, the run is 59 % done, not 77 %.
TEST_F(ConvertCommandTest, TheProgressLineWeighsEachJobByItsSourcesLength) {
    const std::string shorter = Source("short.wav", 2.0);
    const std::string longer = Source("long.wav", 20.0);  // 3.5 MB, 176400 bytes a second
    int notify[2];
    ASSERT_EQ(::pipe2(notify, O_CLOEXEC), 0);
    ::fcntl(notify[1], F_SETFD, 0);  // the shim writes here
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);

    // The long job's read stalls in its twelfth second, once eleven are reported.
    std::vector<std::string> env = test::environmentWithPreload(SONVERA_READ_STALL_SHIM);
    // A terminal that takes cursor moves, whatever the tests run in.
    std::erase_if(env, [](const std::string &entry) { return entry.starts_with("TERM="); });
    env.push_back("TERM=xterm");
    env.push_back("SONVERA_STALL_PATH=" + longer);
    env.push_back("SONVERA_STALL_AFTER=2000000");
    env.push_back("SONVERA_STALL_NOTIFY=" + std::to_string(notify[1]));
    std::vector<char *> envp;
    for (std::string &e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {program, "--settings", settingsFile, "--format", "wav", "--out",
                                     out,     "--jobs",     "1",          shorter,    longer};
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, ::ptsname(terminal), O_RDWR | O_NOCTTY, 0);
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(notify[1]);

    // What the line shows once the reports before the stall are in (a hang is bounded).
    const std::string expected = " 59 %  1 of 2";
    bool stalled = false;
    std::string shown;
    while (!stalled || shown.find(expected) == std::string::npos) {
        pollfd ready[] = {{notify[0], POLLIN, 0}, {terminal, POLLIN, 0}};
        if (::poll(ready, 2, 60000) <= 0) break;
        char buffer[256];
        if (ready[0].revents != 0) {
            if (::read(notify[0], buffer, 1) != 1) break;  // the program ended without stalling
            stalled = true;
        }
        if (ready[1].revents & POLLIN) {
            const ssize_t got = ::read(terminal, buffer, sizeof buffer);
            if (got <= 0) break;
            shown.append(buffer, static_cast<std::size_t>(got));
        } else if (ready[1].revents != 0) {
            break;
        }
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    for (int end : {notify[0], terminal}) ::close(end);

    ASSERT_TRUE(stalled) << "the conversion never reached the stall";
    EXPECT_NE(shown.find(expected), std::string::npos) << shown;
}

}  // namespace
}  // namespace sonvera

namespace sonvera {
namespace {

// Run after run into a folder inside the converted one, however it is named:
// the outputs of the run before are never taken for sources.
TEST_F(ConvertCommandTest, RunsIntoAFolderInsideTheConvertedOneConvertTheSameSourcesEachTime) {
    Source("lib/a.wav", 0.3);
    Source("lib/Album/b.wav", 0.3);
    const std::string lib = base + "/in/lib";
    fs::create_directory_symlink(lib + "/out", base + "/out link");
    // The link works once the first run has made the folder.
    for (const std::string &output : {lib + "/out", lib + "/out/", base + "/out link"}) {
        for (int round = 1; round <= 3; ++round) {
            const test::ProgramRun run =
                Convert({"--settings", settingsFile, "--format", "wav", "--keep-tree", "--out", output, lib});
            ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
            ASSERT_EQ(Lines(run.out).size(), 2u) << output << ", round " << round << ":\n" << run.out;
        }
    }
    EXPECT_FALSE(fs::exists(lib + "/out/out"));
}

// Each file or folder that cannot be added gets its line and its reason,
// found by the walk or given alone; files of other types are passed over
// unnamed. The good file converts and the exit status tells of the others.
TEST_F(ConvertCommandTest, EverySourceThatCannotBeAddedIsPrintedWithWhatHappened) {
    const test::UnaddableAlbum album = test::MakeUnaddableAlbum(base + "/in/album");
    std::vector<std::string> args = {"--settings", settingsFile, "--format", "wav", "--out", out, album.folder};
    for (const test::Unaddable &refused : album.refused) args.push_back(refused.path);
    test::ProgramRun run;
    // Root would read the locked file and folder anyway: the program runs without that power.
    const std::string skipped = test::runWithPermissionsAppliedToPrograms([&] { run = Convert(args); });
    test::UnlockUnaddableAlbum(album);
    if (!skipped.empty()) GTEST_SKIP() << skipped;

    EXPECT_EQ(run.exitCode, 1) << run.err;
    std::map<std::string, std::vector<std::string>> reasons;  // of the X lines, by source
    std::vector<std::string> converted;
    for (const std::string &line : Lines(run.out)) {
        const auto tab = line.find('\t'), secondTab = line.find('\t', tab + 1);
        ASSERT_NE(secondTab, std::string::npos) << line;
        const std::string source = line.substr(tab + 1, secondTab - tab - 1);
        if (line.starts_with("OK\t"))
            converted.push_back(source);
        else if (line.starts_with("X\t"))
            reasons[source].push_back(line.substr(secondTab + 1));
        else
            ADD_FAILURE() << line;
    }
    EXPECT_EQ(converted, std::vector<std::string>{album.good});
    EXPECT_EQ(reasons.size(), album.refused.size()) << run.out;
    for (const test::Unaddable &refused : album.refused) {
        const std::vector<std::string> &given = reasons[refused.path];
        ASSERT_EQ(given.size(), 2u) << refused.path << " walked and given alone:\n" << run.out;
        EXPECT_TRUE(test::ReasonMatches(given[0], refused)) << refused.path << ": " << given[0];
        EXPECT_EQ(given[1], given[0]) << refused.path;
    }
    for (const std::string &other : album.skipped) EXPECT_EQ(run.out.find(other), std::string::npos) << other;
    EXPECT_EQ(Names(out), std::vector<std::string>{"good.wav"});
}

}  // namespace
}  // namespace sonvera
