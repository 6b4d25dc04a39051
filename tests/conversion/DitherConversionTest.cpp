// Word lengths through a whole conversion: outputs with shorter words than
// their source get TPDF dither, the same word length stays bit-exact, and the
// Dither setting turns it off. ffmpeg decodes every file that is measured.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "HookedComponents.h"
#include "SoundAnalysis.h"
#include "TestSupport.h"
#include "conversion/ConversionEngine.h"

namespace sonvera {
namespace {

// Each output setting is pinned to this rate and channel count, so only the word length differs
// between source and output.
constexpr int kRate = 44100;
constexpr int kChannels = 2;
// At 44100 Hz, one second holds exactly 1000 cycles, so the tone falls on a single analysis bin.
constexpr double kToneHz = 1000;  // whole cycles in the one second measured
// RMS of 16-bit rounding (1/12 step squared) plus TPDF dither of one step (2/12).
const double kTpdfFloorDb = 20 * std::log10(0.5 / 32768);

// Converts a linear amplitude to dB; e.g. the floor 0.5/32768 gives about -96.3 dB.
double Db(double amplitude) { return 20 * std::log10(amplitude); }

class DitherConversionTest : public ::testing::Test {
protected:
    // Builds one engine per test, loading settings from a path in the new temp dir that no file
    // occupies, then pins rate and channels for all four lossless outputs.
    void SetUp() override {
        test::RegisterAllComponents();
        engine.SetComponentClasses(hooked.classes());
        request.settings.SetFilePath(base() + "/no-such-param.ini");
        request.settings.Load();
        request.settings.WavFrequency = request.settings.FlacFrequency = kRate;
        request.settings.WavChannels = request.settings.FlacChannels = kChannels;
        // AIFF and WavPack keep their settings under prefixed keys, so the loop builds
        // "AiffFrequency", "WvChannels" and the like from the prefix, and its first letter picks
        // the format.
        for (const char *format : {"Aiff", "Wv"}) {
            const OutputFormat output = format[0] == 'A' ? OutputFormat::Aiff : OutputFormat::WavPack;
            request.settings.SetFormatValue(output, std::string(format) + "Frequency", kRate);
            request.settings.SetFormatValue(output, std::string(format) + "Channels", kChannels);
        }
        // The engine reports through this signal; Convert reads result only after WaitUntilIdle.
        QObject::connect(&engine, &ConversionEngine::jobFinished,
                         [this](const JobResult &finished) { result = finished; });
    }
    std::string base() const { return dir.path().toStdString(); }

    // One second of stereo made by sox: `encoding` and `bits` of the file,
    // then the effects (without sox's own dither).
    std::string Source(const std::string &name, const std::string &encoding, int bits,
                       const std::vector<std::string> &effects) {
        const std::string path = base() + "/" + name;
        // "-D" keeps sox from dithering the source, so any dither measured in an output comes from
        // the conversion.
        std::vector<std::string> args = {"-D", "-n",     "-r", std::to_string(kRate), "-c", std::to_string(kChannels),
                                         "-e", encoding, "-b", std::to_string(bits),  path, "synth",
                                         "1"};
        // The caller's words follow "synth 1", e.g. "sine 1000 vol -90dB".
        args.insert(args.end(), effects.begin(), effects.end());
        EXPECT_EQ(test::RunProgram("sox", args), 0) << name;
        return path;
    }
    std::string QuietTone(const std::string &name, const std::string &encoding, int bits) {
        // At -90 dB the amplitude is about 3.16e-5, near 1.04 steps of 16 bits, so rounding
        // without dither would give harmonics and dither must hide them.
        return Source(name, encoding, bits, {"sine", std::to_string(static_cast<int>(kToneHz)), "vol", "-90dB"});
    }

    // Converts one source with the run's settings into a folder of its own;
    // the output's path.
    std::string Convert(const std::string &source, OutputFormat format, int bits) {
        // Bit depth is written for all four lossless formats on every call, so whichever format is
        // asked for gets the same word length.
        request.format = format;
        request.settings.WavBitsPerSample = request.settings.FlacBitsPerSample = bits;
        request.settings.SetFormatValue(OutputFormat::Aiff, "AiffBitsPerSample", bits);
        request.settings.SetFormatValue(OutputFormat::WavPack, "WvBitsPerSample", bits);
        // Each run gets its own folder, out1/, out2/ and so on, so outputs from the same source
        // never overwrite one another.
        request.outputFolder = base() + "/out" + std::to_string(++runs) + "/";
        std::filesystem::create_directories(request.outputFolder);
        EngineJob job;
        job.id = static_cast<std::uint64_t>(runs);
        job.sourcePath = source;
        request.jobs = {job};
        // Cleared first so that a run which never finishes cannot pass on the previous run's
        // result.
        result = {};
        EXPECT_TRUE(engine.Start(request));
        test::WaitUntilIdle(engine);
        EXPECT_EQ(result.outcome, JobOutcome::Converted) << result.reason;
        return result.outputPath;
    }

    QTemporaryDir dir;
    test::HookedComponents hooked;
    ConversionEngine engine;
    RunRequest request;
    JobResult result;
    // Counts conversions; used for both the folder name and the job id.
    int runs = 0;
};

struct Output {
    OutputFormat format;
    const char *name;
};
// Every lossless output: its encoder must take words as long as the output's.
const Output kOutputs[] = {{OutputFormat::Wav, "WAV"},
                           {OutputFormat::Flac, "FLAC"},
                           {OutputFormat::Aiff, "AIFF"},
                           {OutputFormat::WavPack, "WavPack"}};

// For 24-bit and float sources written to 16 bits, the tone must keep its level within 0.3 dB,
// harmonics 2 to 10 must stay under -120 dB, and the rest must be a white floor within 2 dB of the
// TPDF level.
TEST_F(DitherConversionTest, AQuietToneWrittenWithShorterWordsKeepsNoHarmonicsOverAFlatTpdfFloor) {
    const std::string sources[] = {QuietTone("tone24.wav", "signed-integer", 24),
                                   QuietTone("tonefloat.wav", "floating-point", 32)};
    for (const std::string &source : sources) {
        const std::vector<float> original = test::decodedSamples(source);
        // One second of stereo is 44100*2 = 88200 interleaved samples.
        ASSERT_EQ(original.size(), std::size_t{kRate * kChannels}) << source;
        const test::Recording in{original, kChannels, kRate};
        for (const Output &output : kOutputs) {
            SCOPED_TRACE(source + " to 16-bit " + output.name);
            const std::vector<float> samples = test::decodedSamples(Convert(source, output.format, 16));
            ASSERT_EQ(samples.size(), original.size());
            const test::Recording out{samples, kChannels, kRate};
            for (int channel = 0; channel < kChannels; ++channel) {
                SCOPED_TRACE(channel);
                // The source is measured through the same analysis, so the comparison is level
                // against level.
                EXPECT_NEAR(Db(test::toneAmplitude(out, kToneHz, 0, kRate, channel)),
                            Db(test::toneAmplitude(in, kToneHz, 0, kRate, channel)), 0.3);
                // The 10th harmonic, 10 kHz, is still below the 22.05 kHz Nyquist limit.
                for (int harmonic = 2; harmonic <= 10; ++harmonic)
                    EXPECT_LT(Db(test::toneAmplitude(out, harmonic * kToneHz, 0, kRate, channel)), -120.0)
                        << harmonic << " kHz";

                // What remains of the channel once the tone is taken out is treated as the noise
                // floor.
                const std::vector<float> noise = test::withoutTone(out, kToneHz, 0, kRate, channel);
                const test::Recording floor{noise, 1, kRate};
                EXPECT_NEAR(Db(test::rms(floor, 0, kRate)), kTpdfFloorDb, 2.0);
                // White: no band of the floor stands out.
                std::vector<double> bands;
                // Four 5 kHz bands, from 50 Hz up to 20 kHz; a shaped or tonal floor would lift
                // one of them.
                for (const double low : {50.0, 5000.0, 10000.0, 15000.0})
                    bands.push_back(test::bandLevel(floor, low, low + 5000, 0, kRate));
                const auto [quietest, loudest] = std::minmax_element(bands.begin(), bands.end());
                EXPECT_LT(*loudest - *quietest, 3.0) << "bands from " << *quietest << " to " << *loudest << " dB";
            }
        }
    }
}

// Noise at -6 dB fills every bit of the word; converting 16 to 16 and 24 to 24 must give each
// sample back unchanged, so no dither is added.
TEST_F(DitherConversionTest, TheSameWordLengthStaysBitExact) {
    const std::vector<std::string> noise = {"whitenoise", "vol", "-6dB"};
    const struct {
        std::string source;
        int bits;
    } cases[] = {{Source("noise16.wav", "signed-integer", 16, noise), 16},
                 {Source("noise24.wav", "signed-integer", 24, noise), 24}};
    for (const auto &[source, bits] : cases) {
        const std::vector<float> original = test::decodedSamples(source);
        ASSERT_EQ(original.size(), std::size_t{kRate * kChannels}) << source;
        for (const Output &output : kOutputs) {
            SCOPED_TRACE(std::to_string(bits) + " bits to " + output.name);
            const std::vector<float> samples = test::decodedSamples(Convert(source, output.format, bits));
            ASSERT_EQ(samples.size(), original.size());
            std::size_t differing = 0;
            // Each unequal sample adds one, so the count shows how many samples differ, not only
            // whether any do.
            for (std::size_t i = 0; i < samples.size(); ++i) differing += samples[i] != original[i];
            EXPECT_EQ(differing, 0u) << "of " << samples.size() << " samples";
        }
    }
}

// Resampled samples fall between the source's steps whatever its word length.
TEST_F(DitherConversionTest, ARateChangeIsDitheredAtTheSameWordLength) {
    const std::string source = base() + "/silence48k.wav";
    ASSERT_EQ(test::RunProgram("sox", {"-D", "-n", "-r", "48000", "-c", "2", "-b", "16", source, "trim", "0", "1"}), 0);
    const std::vector<float> samples = test::decodedSamples(Convert(source, OutputFormat::Wav, 16));
    ASSERT_FALSE(samples.empty());
    const test::Recording out{samples, kChannels, kRate};
    EXPECT_NEAR(Db(test::rms(out, 0, out.frames())), kTpdfFloorDb, 2.0);
}

TEST_F(DitherConversionTest, WithDitherOffShorterWordsAreRounded) {
    const std::string source = QuietTone("tone24.wav", "signed-integer", 24);
    const std::vector<float> original = test::decodedSamples(source);
    // Dither is off for this run only; the fixture is built fresh for each test.
    request.settings.Dither = 0;
    const std::vector<float> samples = test::decodedSamples(Convert(source, OutputFormat::Wav, 16));
    ASSERT_EQ(samples.size(), original.size());
    std::size_t unrounded = 0;
    std::set<float> values;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Each output sample must equal its source rounded to the nearest 16-bit step, e.g.
        // 0.6/32768 to 1/32768; lrint rounds to nearest under the default rounding mode.
        unrounded += samples[i] != static_cast<float>(std::lrint(original[i] * 32768.0) / 32768.0);
        values.insert(samples[i]);
    }
    EXPECT_EQ(unrounded, 0u);
    EXPECT_LE(values.size(), 3u) << "a tone of about one step takes -1, 0 and +1";
}

}  // namespace
}  // namespace sonvera
