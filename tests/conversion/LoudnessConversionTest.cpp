// ReplayGain through whole runs: the gains and peaks written are held to what
// ffmpeg's ebur128 filter (its own BS.1770 meter) measures in the finished
// files, and read back with mutagen in every format's own keys.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>

#include "ConversionFixture.h"
#include "MutagenTags.h"
#include "components/OutputFormats.h"

namespace sonvera {

// Google Test prints a failing parameter through PrintTo, so a format shows as its option text,
// not an enum number.
inline void PrintTo(OutputFormat format, std::ostream *os) { *os << InfoOf(format).option; }

namespace {

// Integrated loudness in LUFS and true peak in dB; both stay 0 when the summary could not be read.
struct Measured {
    double lufs = 0;
    double truePeakDb = 0;
};

// The number after the first `label` in `text`.
std::optional<double> NumberAfter(const std::string &text, const std::string &label) {
    const std::size_t at = text.find(label);
    if (at == std::string::npos) return std::nullopt;
    try {
        // std::stod skips the spaces after the label and stops where the number ends, so "I:
        // -18.1 LUFS" gives -18.1; text with no number throws and gives nullopt.
        return std::stod(text.substr(at + label.size()));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// "-6.52 dB": two decimals and the unit, as ReplayGain readers expect.
bool IsGainText(const std::string &text) {
    // Judged from the first '.': "-6.52 dB" has it at index 2, so the size must be 8, " dB" must
    // start at 5, and indexes 3 and 4 must be digits; the size test runs first, which keeps the
    // later reads inside the string.
    const std::size_t point = text.find('.');
    return point != std::string::npos && text.size() == point + 6 && text.compare(point + 3, 3, " dB") == 0 &&
           std::isdigit(static_cast<unsigned char>(text[point + 1])) &&
           std::isdigit(static_cast<unsigned char>(text[point + 2]));
}

// ffmpeg's ebur128 filter, in tenths; concat joins several files into the one
// programme an album is.
Measured Ffmpeg(const std::vector<std::string> &files) {
    std::vector<std::string> args = {"-nostats", "-hide_banner"};
    for (const std::string &file : files) args.insert(args.end(), {"-i", file});
    std::string graph;
    // Two files give "[0:a][1:a]concat=n=2:v=0:a=1,ebur128=peak=true"; one file gives n=1, so
    // tracks and albums go through the same graph.
    for (std::size_t i = 0; i < files.size(); ++i) graph += "[" + std::to_string(i) + ":a]";
    graph += "concat=n=" + std::to_string(files.size()) + ":v=0:a=1,ebur128=peak=true";
    args.insert(args.end(), {"-filter_complex", graph, "-f", "null", "-"});
    const test::ProgramRun run = test::RunProgramCapturing("ffmpeg", args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The per-frame log lines also carry "I:", so reading starts at the last "Summary:"; with
    // none, std::min clamps npos to the size, the summary is empty and the EXPECT_TRUE below
    // fails.
    const std::string summary = run.err.substr(std::min(run.err.rfind("Summary:"), run.err.size()));
    const std::optional<double> lufs = NumberAfter(summary, "I:");
    const std::optional<double> peak = NumberAfter(summary, "Peak:");
    EXPECT_TRUE(lufs && peak) << run.err;
    return {lufs.value_or(0), peak.value_or(0)};
}

// What the filter's tenths leave open.
constexpr double kTolerance = 0.15;

// "-6.52 dB" or "-1216" (Q7.8) to decibels.
double Decibels(const std::string &text) { return std::stod(text); }

// Where a format's tags keep the gains, as mutagen names them.
std::string KeyOf(OutputFormat format, const std::string &field) {
    // For MP3, "REPLAYGAIN_TRACK_GAIN" becomes "TXXX:REPLAYGAIN_TRACK_GAIN"; formats not listed
    // use the field name itself.
    switch (format) {
    case OutputFormat::Mp3: return "TXXX:" + field;
    case OutputFormat::M4a: return "----:com.apple.iTunes:" + field;
    default: return field;  // Vorbis comments, APE items, ASF attributes
    }
}

class LoudnessFixture : public test::ConversionRunFixture {
protected:
    // Pink noise at a level, in a FLAC file of one album.
    std::string Track(const std::string &name, int level, double seconds = 8) {
        // Tracks share the "album" folder and album=Album, so the tracks of a test form one album
        // unless a job's album is changed.
        const std::string path = base() + "/album/" + name;
        std::filesystem::create_directories(base() + "/album");
        // The seed is the negated level, so different levels get different noise: -12 gives
        // seed=12.
        test::makeAudio(path,
                        "anoisesrc=color=pink:seed=" + std::to_string(-level) + ":amplitude=0.5:duration=" +
                            std::to_string(seconds) + ",volume=" + std::to_string(level) + "dB",
                        2, {"-metadata", "album=Album", "-metadata", "title=" + name, "-c:a", "flac"});
        return path;
    }
};

class LoudnessTags : public LoudnessFixture, public ::testing::WithParamInterface<OutputFormat> {};

TEST_P(LoudnessTags, TrackAndAlbumGainsAgreeWithAnIndependentMeterOfTheOutputs) {
    const OutputFormat format = GetParam();
    // The two tracks are 12 dB apart, so their track gains differ.
    ASSERT_TRUE(adder.AddSourceFile(Track("loud.flac", -12), false));
    ASSERT_TRUE(adder.AddSourceFile(Track("quiet.flac", -24), false));
    settings.ReplayGain = 1;
    host.format = format;
    Convert();
    const std::string extension = InfoOf(format).extension;
    std::vector<std::string> outputs;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(status(i), "OK") << jobs.At(i)->statusReason;
        // Outputs keep the source's name; index 0 is loud because it was added first.
        outputs.push_back(host.folder + (i == 0 ? "loud" : "quiet") + extension);
    }
    // The album is one measurement of both outputs joined, not an average of the track figures.
    const Measured album = Ffmpeg(outputs);
    for (const std::string &output : outputs) {
        SCOPED_TRACE(output);
        const Measured track = Ffmpeg({output});
        const auto tags = test::MutagenTags(output);
        // A missing field gives "nan", which std::stod reads as NaN, so EXPECT_NEAR fails rather
        // than stod throwing.
        const auto one = [&](const std::string &field) {
            const std::vector<std::string> values = test::ValuesOf(tags, KeyOf(format, field));
            EXPECT_EQ(values.size(), 1u) << field;
            return values.empty() ? std::string("nan") : values.front();
        };
        if (format == OutputFormat::Opus) {
            // Q7.8 decibels to EBU R128's -23 LUFS; no peaks, no ReplayGain fields.
            EXPECT_NEAR(Decibels(one("R128_TRACK_GAIN")) / 256, -23 - track.lufs, kTolerance);
            EXPECT_NEAR(Decibels(one("R128_ALBUM_GAIN")) / 256, -23 - album.lufs, kTolerance);
            EXPECT_TRUE(test::ValuesOf(tags, "REPLAYGAIN_TRACK_GAIN").empty());
            continue;
        }
        // ReplayGain's reference is -18 LUFS: a track at -25.3 LUFS needs +7.3 dB.
        EXPECT_NEAR(Decibels(one("REPLAYGAIN_TRACK_GAIN")), -18 - track.lufs, kTolerance);
        EXPECT_NEAR(Decibels(one("REPLAYGAIN_ALBUM_GAIN")), -18 - album.lufs, kTolerance);
        // Peaks are linear amplitudes; 20 log10 turns them into dB to compare with the meter's
        // true peak, so 0.5 becomes about -6.02 dB.
        EXPECT_NEAR(20 * std::log10(Decibels(one("REPLAYGAIN_TRACK_PEAK"))), track.truePeakDb, 0.5);
        EXPECT_NEAR(20 * std::log10(Decibels(one("REPLAYGAIN_ALBUM_PEAK"))), album.truePeakDb, 0.5);
        EXPECT_TRUE(IsGainText(one("REPLAYGAIN_TRACK_GAIN"))) << one("REPLAYGAIN_TRACK_GAIN");
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, LoudnessTags,
                         ::testing::Values(OutputFormat::Mp3, OutputFormat::Ogg, OutputFormat::Flac, OutputFormat::Opus,
                                           OutputFormat::M4a, OutputFormat::Wma, OutputFormat::WavPack),
                         [](const auto &info) { return std::string(InfoOf(info.param).option); });

using LoudnessRuns = LoudnessFixture;

TEST_F(LoudnessRuns, AnAlbumIsItsTagAndFolderAndGetsItsGainOnlyWhenAllItsJobsAreDone) {
    ASSERT_TRUE(adder.AddSourceFile(Track("a.flac", -12, 3), false));
    ASSERT_TRUE(adder.AddSourceFile(Track("b.flac", -20, 3), false));
    // Another album's track, and one with no album.
    test::makeAudio(base() + "/single.flac", "anoisesrc=color=pink:duration=3", 2, {"-c:a", "flac"});
    ASSERT_TRUE(adder.AddSourceFile(base() + "/single.flac", false));
    // Job 2 is single.flac, added third; an empty album puts it in no album.
    jobs.At(2)->tags.album = "";
    ASSERT_TRUE(adder.AddSourceFile(Track("c.flac", -16, 3), false));
    // c.flac shares the album folder but its tag names another album, so it forms a one-track
    // album.
    jobs.At(3)->tags.album = "Other";
    settings.ReplayGain = 1;
    host.format = OutputFormat::Ogg;
    Convert();
    for (int i = 0; i < 4; ++i) ASSERT_EQ(status(i), "OK") << jobs.At(i)->statusReason;

    const auto gain = [&](const std::string &name, const char *field) {
        const std::vector<std::string> values = test::ValuesOf(test::MutagenTags(host.folder + name), field);
        return values.empty() ? std::string() : values.front();
    };
    // a and b share one album gain, which cannot equal a's track gain while the two are 8 dB
    // apart.
    EXPECT_EQ(gain("a.ogg", "REPLAYGAIN_ALBUM_GAIN"), gain("b.ogg", "REPLAYGAIN_ALBUM_GAIN"));
    EXPECT_NE(gain("a.ogg", "REPLAYGAIN_ALBUM_GAIN"), gain("a.ogg", "REPLAYGAIN_TRACK_GAIN"));
    // A one-track album's gain is its track's.
    EXPECT_EQ(gain("c.ogg", "REPLAYGAIN_ALBUM_GAIN"), gain("c.ogg", "REPLAYGAIN_TRACK_GAIN"));
    EXPECT_NE(gain("single.ogg", "REPLAYGAIN_TRACK_GAIN"), "");
    EXPECT_EQ(gain("single.ogg", "REPLAYGAIN_ALBUM_GAIN"), "");
}

TEST_F(LoudnessRuns, CarriedGainsAreReplacedWhenMeasuredAndDroppedWhenADownmixChangesTheLevel) {
    const std::string source = Track("tagged.flac", -12, 3);
    ASSERT_EQ(
        test::RunProgram("/usr/bin/python3", {test::FixturesDir() + "../support/tag_flac.py", source, "ALBUM=Album",
                                              "REPLAYGAIN_TRACK_GAIN=-9.99 dB", "REPLAYGAIN_ALBUM_GAIN=-8.88 dB"}),
        0);
    host.format = OutputFormat::Ogg;

    // Each call clears the output folder and the jobs and adds the source again, so it sees only
    // its own run.
    const auto run = [&](int replayGain, int channels) {
        settings.ReplayGain = replayGain;
        settings.OggChannels = channels;
        std::filesystem::remove_all(host.folder);
        jobs.Clear();
        EXPECT_TRUE(adder.AddSourceFile(source, false));
        Convert();
        EXPECT_EQ(status(0), "OK") << jobs.At(0)->statusReason;
        return test::MutagenTags(host.folder + "tagged.ogg");
    };
    using Values = std::vector<std::string>;
    // Untouched level: the source's values travel.
    EXPECT_EQ(test::ValuesOf(run(0, 2), "REPLAYGAIN_TRACK_GAIN"), Values{"-9.99 dB"});
    // A mix to mono is quieter: what the source said no longer holds.
    EXPECT_EQ(test::ValuesOf(run(0, 1), "REPLAYGAIN_TRACK_GAIN"), Values{});
    // With measurement on and the level unchanged, measured values replace both carried ones.
    const auto measured = run(1, 2);
    ASSERT_EQ(test::ValuesOf(measured, "REPLAYGAIN_TRACK_GAIN").size(), 1u);
    EXPECT_NE(test::ValuesOf(measured, "REPLAYGAIN_TRACK_GAIN").front(), "-9.99 dB");
    EXPECT_NE(test::ValuesOf(measured, "REPLAYGAIN_ALBUM_GAIN").front(), "-8.88 dB");
}

TEST_F(LoudnessRuns, NormalisingReachesTheTargetUnlessTheTruePeakCeilingComesFirst) {
    // Steady noise far below the target; a quiet tone with one short loud burst,
    // whose peak allows a couple of the 8 dB it would take.
    ASSERT_TRUE(adder.AddSourceFile(Track("steady.flac", -30, 4), false));
    // The escaped commas stay inside the aevalsrc expression: amplitude 0.05, except 10 ms at 1
    // from t=1 to t=1.01.
    test::makeAudio(base() + "/burst.flac", "aevalsrc=if(between(t\\,1\\,1.01)\\,1\\,0.05)*sin(2*PI*440*t):s=44100:d=4",
                    2, {"-c:a", "flac"});
    ASSERT_TRUE(adder.AddSourceFile(base() + "/burst.flac", false));
    settings.Normalize = 1;
    host.format = OutputFormat::Flac;
    Convert();
    ASSERT_EQ(status(0), "OK") << jobs.At(0)->statusReason;
    ASSERT_EQ(status(1), "OK") << jobs.At(1)->statusReason;

    const Measured steady = Ffmpeg({host.folder + "steady.flac"});
    // The steady noise has no peak in the way, so it reaches -18 LUFS.
    EXPECT_NEAR(steady.lufs, -18, kTolerance);
    const Measured source = Ffmpeg({base() + "/burst.flac"});
    const Measured burst = Ffmpeg({host.folder + "burst.flac"});
    EXPECT_NEAR(burst.truePeakDb, -1, 0.3);
    // The gain applied is output loudness minus source loudness, and it lifts the source's true
    // peak to -1 dB: a source peaking at -3 dB gets +2 dB.
    EXPECT_NEAR(burst.lufs - source.lufs, -1 - source.truePeakDb, 0.3) << "the gain the ceiling leaves";
    // Well short of -18: the ceiling, not the target, set the gain.
    EXPECT_LT(burst.lufs, -22);
}

}  // namespace
}  // namespace sonvera
