// A source cut short before the run (a broken download or copy) is never
// "OK": its job ends "X" naming where it ends, the length its header
// announces when it states one, and the output that keeps what could be read.
// The same file whole converts as always.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "RobustnessSupport.h"

namespace sonvera::robust {
namespace {

namespace fs = std::filesystem;

// The CRC of an Ogg page, with its own CRC field as zeros.
std::uint32_t OggPageCrc(const std::string &page) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(i >= 22 && i < 26 ? 0 : page[i])) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// ffmpeg leaves an Ogg FLAC stream's total samples unknown; the flac tool
// states them in the STREAMINFO of the first page.
void StateTotalSamples(const std::string &path, std::uint64_t samples) {
    std::string bytes = ReadBytes(path);
    const std::size_t info = bytes.find("fLaC") + 8;
    ASSERT_LT(info, 4096u);
    bytes[info + 13] = static_cast<char>((bytes[info + 13] & 0xF0) | ((samples >> 32) & 0x0F));
    for (int i = 0; i < 4; ++i) bytes[info + 14 + i] = static_cast<char>(samples >> (24 - 8 * i));
    const std::size_t segments = static_cast<unsigned char>(bytes[26]);
    std::size_t size = 27 + segments;
    for (std::size_t i = 0; i < segments; ++i) size += static_cast<unsigned char>(bytes[27 + i]);
    const std::uint32_t crc = OggPageCrc(bytes.substr(0, size));
    for (int i = 0; i < 4; ++i) bytes[22 + i] = static_cast<char>(crc >> (8 * i));
    WriteBytes(path, bytes);
}

struct CutCase {
    const char *name;
    const char *extension;
    std::vector<std::string> codec;
    // The header states the length (a WAV's data chunk, an ASF header, a FLAC
    // STREAMINFO); otherwise the stream only lacks its last page.
    bool headerStatesLength;
    void (*prepare)(const std::string &path) = nullptr;
};

// The seconds of a Duration cell's "HH:MM:SS.d".
double Seconds(const std::string &text) {
    int hours = 0, minutes = 0;
    double seconds = 0;
    std::sscanf(text.c_str(), "%d:%d:%lf", &hours, &minutes, &seconds);
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

void PrintTo(const CutCase &c, std::ostream *os) { *os << c.name; }

const CutCase kCutCases[] = {
    {"Wav", ".wav", {"-c:a", "pcm_s16le"}, true},
    {"Wma", ".wma", {"-c:a", "wmav2", "-b:a", "64k"}, true},
    {"OggFlac", ".oga", {"-c:a", "flac"}, false},
    {"OggFlacStatingItsLength",
     ".oga",
     {"-c:a", "flac"},
     true,
     [](const std::string &path) { StateTotalSamples(path, 441000); }},
    {"OggVorbis", ".ogg", {"-c:a", "libvorbis"}, false},
    {"Opus", ".opus", {"-c:a", "libopus"}, false},
};

class CutOffSourceTest : public RunFixture, public ::testing::WithParamInterface<CutCase> {
protected:
    std::string duration(int i) { return jobs.At(i)->durationText; }
};

TEST_P(CutOffSourceTest, EndsXWithBothLengthsAndKeepsWhatCouldBeReadWhileTheWholeFileIsOK) {
    const CutCase &c = GetParam();
    std::vector<std::string> codec = c.codec;
    codec.insert(codec.end(), {"-fflags", "+bitexact", "-map_metadata", "-1"});
    const std::string whole = MakeToneAt(std::string("in/whole") + c.extension, 10.0, codec);
    if (c.prepare) c.prepare(whole);
    ASSERT_TRUE(adder.AddSourceFile(whole, false));
    const std::string cut = base() + "/in/cut" + c.extension;
    fs::copy_file(whole, cut);
    fs::resize_file(cut, fs::file_size(cut) * 6 / 10);
    ASSERT_TRUE(adder.AddSourceFile(cut, false));
    const double readable = static_cast<double>(test::DecodedFrames(cut)) / test::Probe(cut).sampleRate;
    ASSERT_GT(readable, 4.0);
    ASSERT_LT(readable, 8.0);
    if (c.headerStatesLength) {
        EXPECT_EQ(duration(1), duration(0)) << "adding shows the length the header announces";
    }
    host.format = OutputFormat::Wav;

    Convert();

    EXPECT_EQ(status(0), "OK") << reason(0);
    EXPECT_NEAR(test::Probe(host.folder + "whole.wav").duration, 10.0, 0.1);
    ASSERT_EQ(status(1), "X");
    const std::string kept = host.folder + "cut.wav";
    const std::string keptNote = "; what could be read is kept in \"" + kept + "\"";
    ASSERT_TRUE(test::EndsWith(reason(1), keptNote)) << reason(1);
    // "The source ends at HH:MM:SS.T" and how it ends, then the note.
    const std::string head = reason(1).substr(0, reason(1).size() - keptNote.size());
    const std::string start = "The source ends at ";
    ASSERT_EQ(head.rfind(start, 0), 0u) << reason(1);
    ASSERT_GE(head.size(), start.size() + 10) << reason(1);
    EXPECT_EQ(head.substr(start.size(), 10), duration(1));
    const std::string rest = head.substr(start.size() + 10);
    if (c.headerStatesLength) {
        const std::string of = " of the 00:00:", announces = " its header announces";
        ASSERT_EQ(rest.size(), of.size() + 4 + announces.size()) << reason(1);
        EXPECT_EQ(rest.substr(0, of.size()), of);
        EXPECT_EQ(rest.substr(of.size() + 4), announces);
        // WMA's decoder gives whole frames, less the one it holds back.
        EXPECT_NEAR(std::stod(rest.substr(of.size(), 4)), 10.0, 0.11) << "the length the header announces";
    } else {
        EXPECT_EQ(rest, ", before the end of its stream");
    }
    EXPECT_NEAR(test::Probe(kept).duration, readable, 0.1) << "what could be read is kept";
    EXPECT_LT(std::abs(Seconds(duration(1)) - readable), 0.15) << "the Duration cell shows the real length";
}

INSTANTIATE_TEST_SUITE_P(SourceTypes, CutOffSourceTest, ::testing::ValuesIn(kCutCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sonvera::robust
