// A source whose header announces no audio at all converts to an empty
// output where the output format can hold one, and ends "X" with the reason
// where it cannot; a source that announces audio and yields none is damaged.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "RobustnessSupport.h"
#include "components/OutputFormats.h"

namespace sonvera {

// Found by argument-dependent lookup, so in the type's own namespace.
void PrintTo(const OutputFormatInfo &format, std::ostream *os) { *os << format.name; }

namespace robust {
namespace {

namespace fs = std::filesystem;

// A 16-bit stereo WAV file whose data chunk is empty, and the chunks that follow it.
std::string EmptyWav(const std::string &after = {}) {
    auto le = [](std::uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
        return out;
    };
    const std::string fmt = le(1, 2) + le(2, 2) + le(44100, 4) + le(44100 * 4, 4) + le(4, 2) + le(16, 2);
    const std::string body = "WAVEfmt " + le(16, 4) + fmt + "data" + le(0, 4) + after;
    return "RIFF" + le(static_cast<std::uint32_t>(body.size()), 4) + body;
}

class EmptySourceTest : public RunFixture, public ::testing::WithParamInterface<OutputFormatInfo> {};

TEST_P(EmptySourceTest, AnEmptySourceGivesAnEmptyOutputWhereTheFormatHoldsOne) {
    const OutputFormatInfo &format = GetParam();
    const bool holdsEmpty = format.format == OutputFormat::Wav || format.format == OutputFormat::Flac ||
                            format.format == OutputFormat::Ogg || format.format == OutputFormat::Wma ||
                            format.format == OutputFormat::Aiff;
    fs::create_directories(base() + "/in");
    const std::string wav = base() + "/in/silent_wav.wav";
    WriteBytes(wav, EmptyWav());
    // Tags after the data chunk are no audio, though FFmpeg reads on into them.
    const std::string tagged = base() + "/in/silent_tagged.wav";
    WriteBytes(tagged, EmptyWav(std::string("LIST\x14\0\0\0INFOINAM\x08\0\0\0a title\0", 28)));
    // What ffmpeg's FLAC encoder makes of it: STREAMINFO and no frame.
    const std::string flac = base() + "/in/silent_flac.flac";
    ASSERT_EQ(test::RunProgram("ffmpeg", {"-v", "error", "-i", wav, "-c:a", "flac", flac}), 0);
    ASSERT_EQ(test::DecodedFrames(flac), 0);
    // oggenc's: headers, and a last page whose granule counts the frames a decoder needs to start.
    const std::string ogg = base() + "/in/silent_ogg.ogg";
    ASSERT_EQ(test::RunProgram("oggenc", {"--quiet", wav, "-o", ogg}), 0);
    ASSERT_EQ(test::DecodedFrames(ogg), 0);
    // A header that announces two seconds, and not one byte of them.
    const std::string damaged = MakeToneAt("in/damaged.wav", 2.0, {"-c:a", "pcm_s16le", "-fflags", "+bitexact"});
    fs::resize_file(damaged, ReadBytes(damaged).find("data") + 8);
    for (const std::string &path : {wav, flac, ogg, tagged, damaged})
        ASSERT_TRUE(adder.AddSourceFile(path, false)) << path;
    host.format = format.format;

    Convert();

    for (int i : {0, 1, 2, 3}) {
        const std::string output = host.folder + fs::path(jobs.At(i)->sourcePath).stem().string() + format.extension;
        if (holdsEmpty) {
            ASSERT_EQ(status(i), "OK") << reason(i);
            const test::ProbeResult probe = test::Probe(output);
            EXPECT_TRUE(probe.ok) << output << " reads back";
            EXPECT_EQ(probe.sampleRate, 44100);
            EXPECT_EQ(probe.channels, 2);
            EXPECT_EQ(test::DecodedFrames(output), 0);
        } else {
            EXPECT_EQ(status(i), "X");
            EXPECT_EQ(reason(i),
                      std::string("The source holds no audio, and ") + format.name + " files cannot be empty");
            EXPECT_FALSE(fs::exists(output));
        }
    }
    EXPECT_EQ(status(4), "X");
    EXPECT_EQ(reason(4), "no audio could be decoded from the source");
    EXPECT_FALSE(fs::exists(host.folder + "damaged" + format.extension));
}

INSTANTIATE_TEST_SUITE_P(OutputFormats, EmptySourceTest, ::testing::ValuesIn(kOutputFormats),
                         [](const auto &info) { return std::string(info.param.option); });

}  // namespace
}  // namespace robust
}  // namespace sonvera
