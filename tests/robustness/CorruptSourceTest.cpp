#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>

#include "RobustnessSupport.h"

namespace sonvera::robust {
namespace {

namespace fs = std::filesystem;

struct SourceKind {
    const char *name;
    std::vector<std::string> codec;
};

// One source of every type that can be generated; Musepack comes from the fixtures.
const std::vector<SourceKind> &SourceKinds() {
    static const std::vector<SourceKind> kinds{
        {"tone.wav", {"-c:a", "pcm_s16le"}},
        {"tone.mp3", {"-c:a", "libmp3lame", "-b:a", "64k"}},
        {"tone.mp2", {"-c:a", "mp2", "-b:a", "128k"}},
        {"tone.ogg", {"-c:a", "libvorbis", "-q:a", "1"}},
        {"tone.wma", {"-c:a", "wmav2", "-b:a", "64k"}},
        {"tone.avi", {"-c:a", "pcm_s16le"}},
    };
    return kinds;
}

void FlipBytes(std::string &bytes) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> at(0, bytes.size() - 1);
    std::uniform_int_distribution<int> bits(1, 255);
    for (std::size_t i = 0; i < bytes.size() / 100 + 1; ++i) bytes[at(random)] ^= static_cast<char>(bits(random));
}

void Truncate(std::string &bytes, int percent) { bytes.resize(bytes.size() * percent / 100); }

// Offset of a RIFF chunk's body, npos when the file has no such chunk.
std::size_t ChunkBody(const std::string &bytes, const char *id) {
    const auto at = bytes.find(id, 12);
    return at == std::string::npos ? at : at + 8;
}

void Put32(std::string &bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void Put16(std::string &bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

struct Corruption {
    const char *name;
    bool wavOnly;
    std::function<void(std::string &)> apply;
};

std::ostream &operator<<(std::ostream &out, const Corruption &c) { return out << c.name; }

const Corruption kCorruptions[] = {
    {"FlippedBytes", false, FlipBytes},
    {"TruncatedAt10Percent", false, [](std::string &b) { Truncate(b, 10); }},
    {"TruncatedAt50Percent", false, [](std::string &b) { Truncate(b, 50); }},
    {"TruncatedAt99Percent", false, [](std::string &b) { Truncate(b, 99); }},
    {"HeaderClaimsHours", true,
     [](std::string &b) {
         Put32(b, 4, 0xF0000000u);                         // RIFF size
         Put32(b, ChunkBody(b, "data") - 4, 0xEFFFFF00u);  // data size: about six hours
     }},
    {"ZeroChannels", true, [](std::string &b) { Put16(b, ChunkBody(b, "fmt ") + 2, 0); }},
    {"ZeroSampleRate", true, [](std::string &b) { Put32(b, ChunkBody(b, "fmt ") + 4, 0); }},
};

class CorruptSourceTest : public RunFixture, public ::testing::WithParamInterface<Corruption> {};

// Every source is added while intact and damaged before the run, as a file
// changed on disk after adding would be; the damaged file is also added again.
TEST_P(CorruptSourceTest, EachJobEndsOkOrWithAReasonAndTheRunGoesOn) {
    const Corruption &corruption = GetParam();
    std::vector<std::string> sources;
    for (const SourceKind &kind : SourceKinds()) {
        if (corruption.wavOnly && std::string(kind.name) != "tone.wav") continue;
        std::vector<std::string> codec = kind.codec;
        codec.insert(codec.end(), {"-fflags", "+bitexact", "-map_metadata", "-1"});
        sources.push_back(AddTone(std::string("in/") + kind.name, 1.0, codec));
    }
    if (!corruption.wavOnly) {
        const std::string mpc = base() + "/in/tone.mpc";
        fs::copy_file(test::FixturesDir() + "tone_sv8.mpc", mpc);
        ASSERT_TRUE(adder.AddSourceFile(mpc, false));
        sources.push_back(mpc);
    }
    for (const std::string &path : sources) {
        std::string bytes = ReadBytes(path);
        corruption.apply(bytes);
        WriteBytes(path, bytes);
        adder.AddSourceFile(path, false);  // adding a damaged file may refuse it, never more
    }
    const int good = jobs.Count();
    AddTone("in/good.wav", 0.5, {"-c:a", "pcm_s16le"});

    Convert();

    for (int i = 0; i < good; ++i) {
        const std::string &source = jobs.At(i)->sourcePath;
        ASSERT_TRUE(status(i) == "OK" || status(i) == "X") << source << ": " << status(i);
        if (status(i) == "X") {
            EXPECT_FALSE(reason(i).empty()) << source;
        }
    }
    EXPECT_EQ(status(good), "OK") << "the run went on to the intact source: " << reason(good);
    EXPECT_TRUE(messages.shown.empty());
    // Whatever is there is whole, and never longer than what the damaged sources held.
    ExpectEveryOutputDecodes();
    for (const std::string &name : FilesUnder(host.folder)) {
        const test::ProbeResult probe = test::Probe(host.folder + name);
        EXPECT_LT(probe.duration, 1.6) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Damage, CorruptSourceTest, ::testing::ValuesIn(kCorruptions),
                         [](const auto &info) { return std::string(info.param.name); });

// The decoders' own complaints about a damaged file mean nothing to the user
// and break the command line's progress line: standard error holds only
// sonvera-convert's own messages.
class DamagedSourceCommandLineTest : public RunFixture {};

TEST_F(DamagedSourceCommandLineTest, WritesOnlyItsOwnMessagesToStandardError) {
    std::vector<std::string> args = {"--settings", base() + "/param.ini", "--format", "wav", "--out", base() + "/out"};
    WriteBytes(args[1], "[general]\nJobsAtOnce=1\n");
    for (const SourceKind &kind : SourceKinds()) {
        for (const Corruption &corruption : kCorruptions) {
            if (corruption.wavOnly && std::string(kind.name) != "tone.wav") continue;
            const std::string path =
                MakeToneAt(std::string("in/") + corruption.name + "_" + kind.name, 1.0, kind.codec);
            std::string bytes = ReadBytes(path);
            corruption.apply(bytes);
            WriteBytes(path, bytes);
            args.push_back(path);
        }
    }

    const test::ProgramRun run = test::RunProgramCapturing(test::BinDir() + "sonvera-convert", args);

    EXPECT_EQ(run.exitCode, 1) << "some jobs fail";
    EXPECT_NE(run.out.find("X\t"), std::string::npos) << run.out;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);) EXPECT_EQ(line.rfind("sonvera-convert: ", 0), 0u) << line;
}

}  // namespace
}  // namespace sonvera::robust
