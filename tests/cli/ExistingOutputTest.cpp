// sonvera-convert run again over outputs it made before: --existing (and the
// saved choice) numbers them, skips their jobs or replaces them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "ConvertCommandFixture.h"
#include "TestSupport.h"

namespace sonvera {
namespace {

namespace fs = std::filesystem;

using test::Lines;
using test::Names;

// A library of three sources kept as a tree below the output folder, as a
// converted copy that later runs keep in step.
class ExistingOutputTest : public test::ConvertCommandTest {
protected:
    void SetUp() override {
        ConvertCommandTest::SetUp();
        for (const char *name : {"lib/A/one.wav", "lib/A/two.wav", "lib/B/one.wav"}) sources.push_back(Source(name));
    }
    test::ProgramRun Run(std::vector<std::string> options, const std::string &format = "mp3") {
        std::vector<std::string> args = {"--settings", settingsFile, "--format", format, "--out", out, "--keep-tree"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(base + "/in/lib");
        return Convert(args);
    }
    // The outputs' bytes, by their path below the output folder.
    std::map<std::string, std::string> Outputs() const {
        std::map<std::string, std::string> outputs;
        for (const auto &entry : fs::recursive_directory_iterator(out))
            if (entry.is_regular_file())
                outputs[fs::relative(entry.path(), out).string()] = test::ReadBytes(entry.path().string());
        return outputs;
    }
    std::vector<std::string> sources;
};

TEST_F(ExistingOutputTest, SkipLeavesTheOutputsAsTheyWereAndConvertsOnlyWhatIsNew) {
    ASSERT_EQ(Run({}).exitCode, 0);
    const std::map<std::string, std::string> first = Outputs();
    ASSERT_EQ(first.size(), 3u);
    const std::string added = Source("lib/B/two.wav");

    const test::ProgramRun run = Run({"--existing", "skip"});

    EXPECT_EQ(run.exitCode, 0) << "skipped jobs are no failures: " << run.err;
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{
                  "OK\t" + added + "\t" + out + "B/two.mp3", "SKIP\t" + sources[0] + "\t" + out + "A/one.mp3",
                  "SKIP\t" + sources[1] + "\t" + out + "A/two.mp3", "SKIP\t" + sources[2] + "\t" + out + "B/one.mp3"}));
    std::map<std::string, std::string> now = Outputs();
    EXPECT_NEAR(test::Probe(out + "B/two.mp3").duration, 1.0, 0.1);
    now.erase("B/two.mp3");
    EXPECT_EQ(now.size(), first.size());
    for (const auto &[name, bytes] : first)
        EXPECT_TRUE(now[name] == bytes) << name << " is not byte for byte as it was";
}

// The saved choice applies without the option, and the option overrides it.
TEST_F(ExistingOutputTest, TheSavedChoiceAppliesAndTheOptionOverridesIt) {
    ASSERT_EQ(Run({}).exitCode, 0);
    test::WriteBytes(settingsFile, "[general]\nJobsAtOnce=2\nExistingOutputs=1\n");
    test::ProgramRun run = Run({});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(run.out).size(), 3u);
    for (const std::string &line : Lines(run.out)) EXPECT_EQ(line.rfind("SKIP\t", 0), 0u) << line;

    run = Run({"--existing", "number"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Names(out + "A"), (std::vector<std::string>{"one.mp3", "one_1.mp3", "two.mp3", "two_1.mp3"}));
    EXPECT_EQ(test::ReadBytes(settingsFile), "[general]\nJobsAtOnce=2\nExistingOutputs=1\n");
}

// Overwrite replaces each output with one made with today's settings (a
// bitrate of its own shows which), under the same name.
TEST_F(ExistingOutputTest, OverwriteReplacesEachOutputWithANewWholeOne) {
    ASSERT_EQ(Run({}).exitCode, 0);
    ASSERT_EQ(test::Probe(out + "A/one.mp3").bitRate / 1000, 128);
    test::WriteBytes(settingsFile, "[general]\nJobsAtOnce=2\n[mp3]\nMp3Bitrate=192\n");

    const test::ProgramRun run = Run({"--existing", "overwrite"});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"OK\t" + sources[0] + "\t" + out + "A/one.mp3",
                                                        "OK\t" + sources[1] + "\t" + out + "A/two.mp3",
                                                        "OK\t" + sources[2] + "\t" + out + "B/one.mp3"}));
    for (const char *output : {"A/one.mp3", "A/two.mp3", "B/one.mp3"}) {
        const test::ProbeResult probed = test::Probe(out + output);
        EXPECT_EQ(probed.bitRate / 1000, 192) << output;
        EXPECT_NEAR(probed.duration, 1.0, 0.1) << output;
    }
    EXPECT_EQ(Names(out + "A"), (std::vector<std::string>{"one.mp3", "two.mp3"}));
}

// Two sources of one name into one folder: the second output is numbered
// rather than replacing the first, and a source converted into its own
// folder is never replaced either.
TEST_F(ExistingOutputTest, OverwriteNeverReplacesASourceOrAnOutputOfTheSameRun) {
    const std::string a = Source("a/x.wav", 1.0);
    const std::string b = Source("b/x.wav", 2.0);
    fs::create_directories(out);
    test::WriteBytes(out + "x.mp3", "theirs");
    const std::string inPlace = out + "y.mp3";
    test::MakeTone(inPlace, 0.5, 44100, 2);
    const std::string inPlaceBytes = test::ReadBytes(inPlace);

    const test::ProgramRun run = Convert(
        {"--settings", settingsFile, "--format", "mp3", "--out", out, "--existing", "overwrite", a, b, inPlace});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{"OK\t" + a + "\t" + out + "x.mp3", "OK\t" + b + "\t" + out + "x_1.mp3",
                                        "OK\t" + inPlace + "\t" + out + "y_1.mp3"}));
    EXPECT_NEAR(test::Probe(out + "x.mp3").duration, 1.0, 0.1);
    EXPECT_NEAR(test::Probe(out + "x_1.mp3").duration, 2.0, 0.1);
    EXPECT_TRUE(test::ReadBytes(inPlace) == inPlaceBytes) << "a source is never replaced";
    EXPECT_EQ(Names(out), (std::vector<std::string>{"x.mp3", "x_1.mp3", "y.mp3", "y_1.mp3"}));
}

// A job that fails part-way (its source's disk fails, inside the converting
// process) leaves the output it was to replace as it was.
TEST_F(ExistingOutputTest, AFailingOverwriteLeavesTheOldOutput) {
    const std::string bad = Source("bad.wav", 4.0);
    ASSERT_EQ(Convert({"--settings", settingsFile, "--format", "mp3", "--out", out, bad}).exitCode, 0);
    const std::string before = test::ReadBytes(out + "bad.mp3");
    const std::string bytes = test::ReadBytes(bad);
    const auto data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    std::map<std::string, std::string> environment = {
        {"SONVERA_READ_FAULT_PATH", bad}, {"SONVERA_READ_FAULT_AFTER", std::to_string(data + 8 + 44100 * 4)}};
    for (const std::string &entry : test::environmentWithPreload(SONVERA_READ_FAULTS_PRELOAD)) {
        const auto equals = entry.find('=');
        if (entry.starts_with("LD_PRELOAD=") || entry.starts_with("ASAN_OPTIONS="))
            environment[entry.substr(0, equals)] = entry.substr(equals + 1);
    }

    const test::ProgramRun run = test::RunProgramCapturing(
        program, {"--settings", settingsFile, "--format", "mp3", "--out", out, "--existing", "overwrite", bad},
        environment);

    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(Lines(run.out), std::vector<std::string>{"X\t" + bad + "\tRead error at 00:00:01.0: Input/output error"});
    EXPECT_TRUE(test::ReadBytes(out + "bad.mp3") == before) << "the old output stays as it was";
    EXPECT_EQ(Names(out), std::vector<std::string>{"bad.mp3"});
}

TEST_F(ExistingOutputTest, AnUnknownRuleIsRefusedWithExitStatusTwo) {
    const test::ProgramRun run = Run({"--existing", "replace"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find("--existing takes number, skip or overwrite, not \"replace\""), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("Try 'sonvera-convert --help'"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace sonvera
