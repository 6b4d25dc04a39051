// sonvera-convert's encoder options and --set: what they make, checked with
// ffprobe, and the usage errors they give, each on one line with exit status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ConvertCommandFixture.h"
#include "TestSupport.h"

namespace sonvera {
namespace {

namespace fs = std::filesystem;

using test::ConvertCommandTest;
using test::Lines;

// What ffprobe reads of the output.
enum class Probed { BitRateKbps, SampleRate, Channels, Codec, RawBits };

// One encoder run per case. The name labels the test, args go between --out and the source, and
// the chosen probed field, turned into text, must equal expected.
struct OptionCase {
    const char *name;
    std::vector<std::string> args;  // after --settings, --out; the source comes last
    const char *extension;
    Probed probed;
    std::string expected;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const OptionCase &c, std::ostream *os) { *os << c.name; }

// Bit rate comes from ffprobe in bits per second and is cut down to whole kbps, so 192000 gives
// "192" and 191999 gives "191". The trailing return is reached only for a value outside the enum.
std::string ProbedValue(const test::ProbeResult &result, Probed probed) {
    switch (probed) {
    case Probed::BitRateKbps: return std::to_string(result.bitRate / 1000);
    case Probed::SampleRate: return std::to_string(result.sampleRate);
    case Probed::Channels: return std::to_string(result.channels);
    case Probed::Codec: return result.codec;
    case Probed::RawBits: return std::to_string(result.rawBitsPerSample);
    }
    return {};
}

class ConvertOptionTest : public ConvertCommandTest, public ::testing::WithParamInterface<OptionCase> {};

// The settings file holds only JobsAtOnce=1 before the run. Checking its bytes afterwards shows
// the options and --set change nothing saved.
TEST_P(ConvertOptionTest, SetsTheFormatsSettingForThisRunOnly) {
    const OptionCase &c = GetParam();
    const std::string a = Source("a.wav");
    const std::string saved = "[general]\nJobsAtOnce=1\n";
    test::WriteBytes(settingsFile, saved);
    std::vector<std::string> args = {"--settings", settingsFile, "--out", out};
    // Case options follow --out and come before the single source, which must be last.
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(a);
    const test::ProgramRun run = Convert(args);
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    // The output keeps the source's stem "a" and takes the case's extension.
    const std::string output = out + "a" + c.extension;
    EXPECT_EQ(run.out, "OK\t" + a + "\t" + output + "\n");
    // Each case checks one property of the file, so other settings may take any value the encoder
    // picks.
    EXPECT_EQ(ProbedValue(test::Probe(output), c.probed), c.expected);
    EXPECT_EQ(test::ReadBytes(settingsFile), saved);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Options, ConvertOptionTest, ::testing::Values(
    OptionCase{"Mp3Bitrate", {"--format", "mp3", "-b", "192"}, ".mp3", Probed::BitRateKbps, "192"},
    OptionCase{"Mp3LongBitrate", {"--format", "mp3", "--bitrate", "64", "--cbr"}, ".mp3", Probed::BitRateKbps, "64"},
    OptionCase{"Mp3Rate", {"--format", "mp3", "--rate", "48000"}, ".mp3", Probed::SampleRate, "48000"},
    OptionCase{"Mp3Mono", {"--format", "mp3", "--channels", "mono"}, ".mp3", Probed::Channels, "1"},
    OptionCase{"Mp2Bitrate", {"--format", "mp2", "-b", "256"}, ".mp2", Probed::BitRateKbps, "256"},
    OptionCase{"OggMono", {"--format", "ogg", "--channels", "1"}, ".ogg", Probed::Channels, "1"},
    OptionCase{"OggRate", {"--format", "ogg", "--rate", "32000"}, ".ogg", Probed::SampleRate, "32000"},
    OptionCase{"WavBits", {"--format", "wav", "--bits", "24"}, ".wav", Probed::Codec, "pcm_s24le"},
    OptionCase{"WavRate", {"--format", "wav", "--rate", "22050"}, ".wav", Probed::SampleRate, "22050"},
    OptionCase{"FlacBits", {"--format", "flac", "--bits", "24", "--compression", "8"}, ".flac", Probed::RawBits, "24"},
    OptionCase{"OpusMono", {"--format", "opus", "--channels", "mono", "--cbr", "-b", "32"}, ".opus", Probed::Channels, "1"},
    OptionCase{"M4aRate", {"--format", "m4a", "--rate", "32000", "-V", "3"}, ".m4a", Probed::SampleRate, "32000"},
    OptionCase{"AiffBits", {"--format", "aiff", "--bits", "24", "--channels", "stereo"}, ".aiff", Probed::Codec, "pcm_s24be"},
    OptionCase{"WavPackRate", {"--format", "wv", "--rate", "48000", "--compression", "0"}, ".wv", Probed::SampleRate, "48000"},
    // --set reaches any key, case as param.ini matches it; the options apply over it.
    OptionCase{"SetKey", {"--format", "mp2", "--set", "mp2.Mp2Bitrate=160"}, ".mp2", Probed::BitRateKbps, "160"},
    OptionCase{"SetKeyAnyCase", {"--format", "mp2", "--set", "MP2.mp2bitrate=96"}, ".mp2", Probed::BitRateKbps, "96"},
    OptionCase{"OptionOverSet", {"--format", "mp2", "--set", "mp2.Mp2Bitrate=160", "-b", "64"}, ".mp2", Probed::BitRateKbps, "64"},
    OptionCase{"SetFormat", {"--set", "general.OutputFormatIndex=2", "--rate", "16000"}, ".wav", Probed::SampleRate, "16000"}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

// An option applies to the saved format when --format is not given.
TEST_F(ConvertCommandTest, OptionsApplyToTheSavedFormat) {
    // No --format is given, so the format comes from OutputFormatIndex in the settings file.
    const std::string a = Source("a.wav");
    test::WriteBytes(settingsFile, "[general]\nOutputFormatIndex=4\n");  // MP2
    const test::ProgramRun run = Convert({"--settings", settingsFile, "--out", out, "-b", "320", a});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The 320 kbps must come from -b, because the settings file holds no bit rate.
    EXPECT_EQ(test::Probe(out + "a.mp2").bitRate / 1000, 320);
}

// The args list holds placeholders that the test swaps for real paths before the run.
struct UsageCase {
    const char *name;
    std::vector<std::string> args;  // SOURCE: a source; SETTINGS: the settings file
    std::string settings;           // the settings file's bytes
    std::string message;            // what stands after "sonvera-convert: "
};

void PrintTo(const UsageCase &c, std::ostream *os) { *os << c.name; }

class ConvertOptionUsageTest : public ConvertCommandTest, public ::testing::WithParamInterface<UsageCase> {};

// A usage error prints nothing on standard output, writes one message line plus the --help hint on
// standard error, exits with 2, and never creates the output folder.
TEST_P(ConvertOptionUsageTest, IsOneLineAndExitStatusTwo) {
    const UsageCase &c = GetParam();
    test::WriteBytes(settingsFile, c.settings);
    std::vector<std::string> args = {"--out", out};
    for (const std::string &arg : c.args)
        args.push_back(arg == "SOURCE" ? Source("a.wav") : arg == "SETTINGS" ? settingsFile : arg);
    // A case that passes --settings SETTINGS itself is left alone. Every other case gets
    // --settings at the front, pointing at the file written from c.settings.
    if (std::find(c.args.begin(), c.args.end(), "SETTINGS") == c.args.end())
        args.insert(args.begin(), {"--settings", settingsFile});
    const test::ProgramRun run = Convert(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    std::string message = c.message;
    const auto mark = message.find("SETTINGS");
    // 8 is the length of "SETTINGS"; only its first appearance in the message is replaced.
    if (mark != std::string::npos) message.replace(mark, 8, settingsFile);
    EXPECT_EQ(run.err, "sonvera-convert: " + message + "\nTry 'sonvera-convert --help' for more information.\n");
    // The output folder must not exist, which shows the run stopped before any conversion began.
    EXPECT_FALSE(fs::exists(out));
}

// The saved settings for cases whose message does not depend on the file; they leave the saved
// format at its default.
const std::string kSaved = "[general]\nJobsAtOnce=1\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ConvertOptionUsageTest, ::testing::Values(
    UsageCase{"NoBitrateForWma", {"--format", "wma", "-b", "128", "SOURCE"}, kSaved,
              "the WMA format has no --bitrate setting"},
    UsageCase{"NoRateForOpus", {"--format", "opus", "--rate", "44100", "SOURCE"}, kSaved,
              "the OPUS format has no --rate setting"},
    UsageCase{"NoCompressionForTheSavedFormat", {"--compression", "5", "SOURCE"}, "[general]\nOutputFormatIndex=0\n",
              "the MP3 format has no --compression setting"},
    UsageCase{"BitrateNotOffered", {"--format", "mp3", "-b", "100", "SOURCE"}, kSaved,
              "--bitrate 100 is not one of the MP3 values (8, 16, 24, 32, 48, 56, 64, 96, 112, 128, 160, 192, 224, "
              "256, 320)"},
    UsageCase{"BitsNotOffered", {"--format", "flac", "--bits", "32", "SOURCE"}, kSaved,
              "--bits 32 is not one of the FLAC values (16, 24)"},
    UsageCase{"CompressionTooHigh", {"--format", "wv", "--compression", "9", "SOURCE"}, kSaved,
              "--compression 9 is not one of the WAVPACK values (0, 1, 2, 3, 4, 5, 6, 7, 8)"},
    UsageCase{"RateNotOffered", {"--format", "wav", "--rate", "44000", "SOURCE"}, kSaved,
              "--rate 44000 is not one of the WAV values (8000, 11025, 16000, 22050, 24000, 32000, 44100, 48000, "
              "88200, 96000)"},
    UsageCase{"ChannelsWord", {"--format", "wav", "--channels", "quad", "SOURCE"}, kSaved,
              "--channels takes a number, not \"quad\""},
    UsageCase{"VbrAndCbr", {"--vbr", "--cbr", "SOURCE"}, kSaved, "--vbr and --cbr exclude each other"},
    UsageCase{"QualityAndCbr", {"-V", "2", "--cbr", "SOURCE"}, kSaved,
              "--quality chooses a variable bitrate; --cbr excludes it"},
    UsageCase{"UnknownNaming", {"--naming", "album", "SOURCE"}, kSaved,
              "unknown naming \"album\" (source, title, title(artist), title-artist, artist-title, pattern)"},
    UsageCase{"NamingPatternUnclosed", {"--naming-pattern", "{artist}/{title", "SOURCE"}, kSaved,
              "--naming-pattern \"{artist}/{title\": the '{' at character 10 is not closed"},
    UsageCase{"NamingPatternUnknownFormat", {"--naming-pattern", "{track:2d}", "SOURCE"}, kSaved,
              "--naming-pattern \"{track:2d}\": unknown format \":2d\" in {track:2d}: only :0N, which pads numbers "
              "to N digits ({track:02})"},
    UsageCase{"NamingAndNamingPattern", {"--naming", "title", "--naming-pattern", "{title}", "SOURCE"}, kSaved,
              "--naming and --naming-pattern exclude each other"},
    UsageCase{"OutAndBesideSource", {"--out", "x", "--beside-source", "SOURCE"}, kSaved,
              "--out and --beside-source exclude each other"},
    UsageCase{"SetUnknownKey", {"--set", "mp3.Mp3Speed=2", "SOURCE"}, kSaved,
              "--set: no setting mp3.Mp3Speed (man sonvera-convert lists them)"},
    UsageCase{"SetKeyOfAnotherSection", {"--set", "ogg.Mp3Bitrate=2", "SOURCE"}, kSaved,
              "--set: no setting ogg.Mp3Bitrate (man sonvera-convert lists them)"},
    UsageCase{"SetNotANumber", {"--set", "mp3.Mp3Bitrate=fast", "SOURCE"}, kSaved,
              "--set: mp3.Mp3Bitrate takes a whole number, not \"fast\""},
    UsageCase{"SetWithoutKey", {"--set", "mp3=1", "SOURCE"}, kSaved, "--set takes SECTION.KEY=VALUE, not \"mp3=1\""},
    // Values the encoder refuses, whichever way they came, stop the run before it starts.
    UsageCase{"OptionsNoEncoderTakes", {"--format", "ogg", "--rate", "8000", "-b", "320", "SOURCE"}, kSaved,
              "the OGG settings cannot be converted: Vorbis cannot encode 8000 Hz stereo at 320 kbps (16–64 kbps work "
              "there)"},
    UsageCase{"BinarySettingsFile", {"--settings", "SETTINGS", "SOURCE"}, std::string("[general]\n\0\x01\x02", 13),
              "\"SETTINGS\" is not a settings file: it holds binary data"},
    UsageCase{"SettingsFileWithoutSections", {"--settings", "SETTINGS", "SOURCE"}, "just some text\nno=sections\n",
              "\"SETTINGS\" is not a settings file: it has no [section] line"},
    UsageCase{"ListThatCannotBeRead", {"--files-from", "/no/such/list", "SOURCE"}, kSaved,
              "cannot read the list \"/no/such/list\": No such file or directory"}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace sonvera
