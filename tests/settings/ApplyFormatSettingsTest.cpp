/*
 * Checks ApplyFormatSettings one call at a time. A recording fake for the lame encoder and one for
 * the writer append each call, with its integer arguments, to one shared CallLog, so the order
 * across the two objects is fixed too. Each case starts from FirstRun's values, changes a few
 * fields through edit, picks a format and compares the whole log with the expected list. A case
 * with failOn makes the named call throw ComponentError and expects the log to end at that call. A
 * last test checks that an out-of-range format is refused before any component is called.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "settings/ApplyFormatSettings.h"

namespace sonvera {
namespace {

// One log for both fakes, so the order across the two objects is checked too.
struct CallLog {
    // Each entry reads "object.Name(args)". For example, Record("writer", "SetMp2", {48000, 192,
    // 1}) stores "writer.SetMp2(48000, 192, 1)".
    std::vector<std::string> calls;
    // Only the method name is matched, not the object.
    std::string failOn;  // the call that raises, e.g. "SetBitrate"

    void Record(const std::string &object, const std::string &name, const std::vector<int> &args = {}) {
        std::string call = object + "." + name + "(";
        // The separator goes only before the second and later arguments, so no arguments give
        // "()".
        for (std::size_t i = 0; i < args.size(); ++i) call += (i ? ", " : "") + std::to_string(args[i]);
        calls.push_back(call + ")");
        // The call is logged before it throws, so the failing call is the last entry in the log.
        if (name == failOn) throw ComponentError(hr::E_INVALIDARG_, object, name + " rejected");
    }
};

class RecordingLameEnc : public RefCounted<AudioFile2LameEnc> {
public:
    // Only a reference to the log is kept, so the log must outlive the fake. In the test both are
    // locals declared after the log.
    explicit RecordingLameEnc(CallLog &log) : log_(log) {}
    ~RecordingLameEnc() override = default;

    // Every interface query gets null.
    IUnknown *QueryInterface(const Guid &) override { return nullptr; }
    void SetMaxBitrate(int kbps) override { log_.Record("lame", "SetMaxBitrate", {kbps}); }
    void SetVbrQuality(int quality) override { log_.Record("lame", "SetVbrQuality", {quality}); }
    void SetChannelMode(int mode) override { log_.Record("lame", "SetChannelMode", {mode}); }
    void SetSampleRate(int hz) override { log_.Record("lame", "SetSampleRate", {hz}); }
    void SetChannels(int channels) override { log_.Record("lame", "SetChannels", {channels}); }
    void SetBitrate(int kbps) override { log_.Record("lame", "SetBitrate", {kbps}); }
    // Settings is not logged and returns default values.
    LameSettings Settings() const override { return {}; }

private:
    CallLog &log_;
};

class RecordingWriter : public RefCounted<AudioFile2> {
public:
    // The encoder is kept only so SetMp3Encoder can compare the pointer it receives with it.
    RecordingWriter(CallLog &log, const AudioFile2LameEnc &lame) : log_(log), lame_(lame) {}
    ~RecordingWriter() override = default;

    IUnknown *QueryInterface(const Guid &) override { return nullptr; }
    void Open(const std::string &, int, int) override { log_.Record("writer", "Open"); }
    void Close() override { log_.Record("writer", "Close"); }
    void CreateOutput(const std::string &, int code) override { log_.Record("writer", "CreateOutput", {code}); }
    void WriteBlock(const SampleBlock &) override { log_.Record("writer", "WriteBlock"); }
    SampleBlock ReadBlock(std::int64_t) override {
        // No expected list holds a read, seek or getter call, so any such call from
        // ApplyFormatSettings shows up as a mismatch in the log.
        log_.Record("writer", "ReadBlock");
        return {};
    }
    std::int64_t Seek(std::int64_t, int) override {
        log_.Record("writer", "Seek");
        return 0;
    }
    void SetInputFormat(int channels, int rate) override { log_.Record("writer", "SetInputFormat", {channels, rate}); }
    void SetWavPcm(int rate, int channels, int bits) override {
        log_.Record("writer", "SetWavPcm", {rate, channels, bits});
    }
    void SetWavAdpcm(int rate, int channels) override { log_.Record("writer", "SetWavAdpcm", {rate, channels}); }
    void SetWavGsm(int rate) override { log_.Record("writer", "SetWavGsm", {rate}); }
    void SetWavDsp() override { log_.Record("writer", "SetWavDsp"); }
    void SetMp2(int rate, int bitrate, int channels) override {
        log_.Record("writer", "SetMp2", {rate, bitrate, channels});
    }
    void SetMp3Encoder(AudioFile2LameEnc *encoder) override {
        // Addresses are compared, so "[lame]" means the writer was given exactly this test's
        // encoder.
        log_.Record("writer", encoder == &lame_ ? "SetMp3Encoder[lame]" : "SetMp3Encoder[other]");
    }
    void SetOgg(int rate, int channels, int nominal, int minimum, int maximum, int quality) override {
        log_.Record("writer", "SetOgg", {rate, channels, nominal, minimum, maximum, quality});
    }
    void SetWmaProfile(int profile) override { log_.Record("writer", "SetWmaProfile", {profile}); }
    std::int64_t GetLength() override {
        log_.Record("writer", "GetLength");
        return 0;
    }
    std::string GetFormatText() override {
        log_.Record("writer", "GetFormatText");
        return {};
    }
    std::int64_t GetDurationMs() override {
        log_.Record("writer", "GetDurationMs");
        return 0;
    }
    int GetChannels() override {
        log_.Record("writer", "GetChannels");
        return 0;
    }
    int GetSampleRate() override {
        log_.Record("writer", "GetSampleRate");
        return 0;
    }
    void SetWmaMode(int mode) override { log_.Record("writer", "SetWmaMode", {mode}); }
    void SetOutputParameters(const OutputParameters &p) override {
        std::vector<int> values;
        // Only the values of p.values are logged, in their stored order. The bracket carries the
        // format's option text from InfoOf, such as "flac".
        for (const auto &value : p.values) values.push_back(value.second);
        log_.Record("writer", std::string("SetOutputParameters[") + InfoOf(p.format).option + "]", values);
    }

private:
    CallLog &log_;
    const AudioFile2LameEnc &lame_;
};

// The values of a first run, as the settings file's defaults give them.
OutputSettings FirstRun() {
    // Fields not set here keep OutputSettings' own defaults. The first-run cases require these to
    // read as off: Mp3 and Ogg VBR, Ogg quality, M4a quality, Opus mode 0 and PCM WAV.
    OutputSettings s;
    s.Mp3Frequency = 44100;
    s.Mp3Channels = 2;
    s.Mp3Bitrate = 128;
    s.Mp3MaxBitrate = 192;
    s.Mp3Quality = 7;
    s.WmaProfileIndex = 39;
    s.WavFrequency = 44100;
    s.WavChannels = 2;
    s.WavBitsPerSample = 16;
    s.OggFrequency = 44100;
    s.OggChannels = 2;
    s.OggNormalBitrate = 128;
    s.OggMinBitrate = 128;
    s.OggMaxBitrate = 192;
    s.OggQuality = 500;
    s.Mp2Frequency = 44100;
    s.Mp2Channels = 2;
    s.Mp2Bitrate = 128;
    s.FlacFrequency = 44100;
    s.FlacChannels = 2;
    s.FlacBitsPerSample = 16;
    s.FlacCompression = 5;
    s.OpusChannels = 2;
    s.OpusBitrate = 128;
    s.OpusComplexity = 10;
    s.M4aFrequency = 44100;
    s.M4aChannels = 2;
    s.M4aBitrate = 128;
    s.M4aQuality = 5;
    return s;
}

struct ApplyCase {
    const char *name;
    OutputFormat format;
    // edit changes the FirstRun values before the call. NoEdit leaves them as they are.
    std::function<void(OutputSettings &)> edit;
    std::vector<std::string> expected;
    // An empty failOn means no call throws.
    std::string failOn = {};
};
void PrintTo(const ApplyCase &c, std::ostream *os) { *os << c.name; }

class ApplyFormatSettingsTest : public testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyFormatSettingsTest, CallsTheComponentsInOrder) {
    const ApplyCase &c = GetParam();
    CallLog log;
    log.failOn = c.failOn;
    RecordingLameEnc lame(log);
    RecordingWriter writer(log, lame);
    OutputSettings s = FirstRun();
    // Cases share nothing because each builds its own log, fakes and settings.
    c.edit(s);

    if (c.failOn.empty()) {
        ApplyFormatSettings(c.format, s, writer, lame);
    } else {
        // With failOn set, everything after the failing call must stay unrun. For example,
        // "SetChannelMode" with VBR on ends the log at "lame.SetChannelMode(2)", without the VBR
        // calls.
        EXPECT_THROW(ApplyFormatSettings(c.format, s, writer, lame), ComponentError);
    }
    // The log is compared in both branches, so the calls made before a failure are checked as
    // well.
    EXPECT_EQ(log.calls, c.expected);
}

void NoEdit(OutputSettings &) {}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Formats, ApplyFormatSettingsTest,
    testing::Values(
        ApplyCase{"Mp3JointStereoCbr", OutputFormat::Mp3, NoEdit,
                  {"lame.SetSampleRate(44100)", "lame.SetBitrate(128)", "lame.SetChannels(2)",
                   "lame.SetChannelMode(2)", "writer.SetMp3Encoder[lame]()"}},
        ApplyCase{"Mp3MonoNeverSetsChannelMode", OutputFormat::Mp3,
                  [](OutputSettings &s) {
                      // Mp3Channels 0 gives SetChannels(1) and no SetChannelMode. Any other value
                      // gives SetChannels(2) and is passed on as the channel mode: 2, 4, or even
                      // 9.
                      s.Mp3Channels = 0;
                      s.Mp3Frequency = 22050;
                      s.Mp3Bitrate = 64;
                  },
                  {"lame.SetSampleRate(22050)", "lame.SetBitrate(64)", "lame.SetChannels(1)",
                   "writer.SetMp3Encoder[lame]()"}},
        ApplyCase{"Mp3DualChannelVbr", OutputFormat::Mp3,
                  [](OutputSettings &s) {
                      s.Mp3Channels = 4;
                      // A VBR flag of exactly 1 adds SetMaxBitrate then SetVbrQuality after the
                      // channel calls. A flag of 2 adds neither.
                      s.Mp3VbrEnabled = 1;
                      s.Mp3MaxBitrate = 256;
                      s.Mp3Quality = 2;
                  },
                  {"lame.SetSampleRate(44100)", "lame.SetBitrate(128)", "lame.SetChannels(2)",
                   "lame.SetChannelMode(4)", "lame.SetMaxBitrate(256)", "lame.SetVbrQuality(2)",
                   "writer.SetMp3Encoder[lame]()"}},
        ApplyCase{"Mp3MonoVbr", OutputFormat::Mp3,
                  [](OutputSettings &s) {
                      // With VBR on in mono, the max bitrate 192 and quality 7 come from FirstRun.
                      s.Mp3Channels = 0;
                      s.Mp3VbrEnabled = 1;
                  },
                  {"lame.SetSampleRate(44100)", "lame.SetBitrate(128)", "lame.SetChannels(1)",
                   "lame.SetMaxBitrate(192)", "lame.SetVbrQuality(7)", "writer.SetMp3Encoder[lame]()"}},
        ApplyCase{"Mp3VbrFlagTwoIsNotOn", OutputFormat::Mp3, [](OutputSettings &s) { s.Mp3VbrEnabled = 2; },
                  {"lame.SetSampleRate(44100)", "lame.SetBitrate(128)", "lame.SetChannels(2)",
                   "lame.SetChannelMode(2)", "writer.SetMp3Encoder[lame]()"}},
        ApplyCase{"Mp3ChannelModeOutOfRangePassedOn", OutputFormat::Mp3, [](OutputSettings &s) { s.Mp3Channels = 9; },
                  {"lame.SetSampleRate(44100)", "lame.SetBitrate(128)", "lame.SetChannels(2)",
                   "lame.SetChannelMode(9)", "writer.SetMp3Encoder[lame]()"}},
        ApplyCase{"Wma", OutputFormat::Wma, [](OutputSettings &s) { s.WmaProfileIndex = 12; },
                  {"writer.SetWmaMode(1)", "writer.SetWmaProfile(12)"}},
        ApplyCase{"WmaProfileOutOfRangePassedOn", OutputFormat::Wma, [](OutputSettings &s) { s.WmaProfileIndex = 999; },
                  {"writer.SetWmaMode(1)", "writer.SetWmaProfile(999)"}},
        ApplyCase{"WavPcm", OutputFormat::Wav,
                  [](OutputSettings &s) {
                      // PCM passes rate, channels and bits in that order: 22050, 1, 8.
                      s.WavFrequency = 22050;
                      s.WavChannels = 1;
                      s.WavBitsPerSample = 8;
                  },
                  {"writer.SetWavPcm(22050, 1, 8)"}},
        ApplyCase{"WavGsm", OutputFormat::Wav,
                  [](OutputSettings &s) {
                      // WavFormat 1 selects GSM, and only the frequency is passed.
                      s.WavFormat = 1;
                      s.WavFrequency = 8000;
                  },
                  {"writer.SetWavGsm(8000)"}},
        ApplyCase{"WavDsp", OutputFormat::Wav, [](OutputSettings &s) { s.WavFormat = 2; }, {"writer.SetWavDsp()"}},
        ApplyCase{"WavAdpcm", OutputFormat::Wav,
                  [](OutputSettings &s) {
                      // Any WavFormat these cases use that is not PCM, GSM (1) or DSP (2), such as
                      // 3, 7 or -1, gives ADPCM with rate and channels.
                      s.WavFormat = 3;
                      s.WavFrequency = 32000;
                      s.WavChannels = 1;
                  },
                  {"writer.SetWavAdpcm(32000, 1)"}},
        ApplyCase{"WavFormatSevenIsAdpcm", OutputFormat::Wav, [](OutputSettings &s) { s.WavFormat = 7; },
                  {"writer.SetWavAdpcm(44100, 2)"}},
        ApplyCase{"WavFormatNegativeIsAdpcm", OutputFormat::Wav, [](OutputSettings &s) { s.WavFormat = -1; },
                  {"writer.SetWavAdpcm(44100, 2)"}},
        ApplyCase{"OggBothModesOff", OutputFormat::Ogg, NoEdit, {"writer.SetOgg(44100, 2, 128, 0, 0, -1)"}},
        ApplyCase{"OggVbrOnly", OutputFormat::Ogg,
                  [](OutputSettings &s) {
                      // VBR on passes the minimum and maximum (96, 256). With it off both go as 0.
                      s.OggVbrEnabled = 1;
                      s.OggMinBitrate = 96;
                      s.OggMaxBitrate = 256;
                  },
                  {"writer.SetOgg(44100, 2, 128, 96, 256, -1)"}},
        ApplyCase{"OggQualityOnly", OutputFormat::Ogg,
                  [](OutputSettings &s) {
                      // Quality on passes 550 in place of -1. Frequency and channels come from the
                      // Ogg fields, giving 48000 and 1.
                      s.OggQualityEnabled = 1;
                      s.OggQuality = 550;
                      s.OggChannels = 1;
                      s.OggFrequency = 48000;
                  },
                  {"writer.SetOgg(48000, 1, 128, 0, 0, 550)"}},
        ApplyCase{"OggBothModesOn", OutputFormat::Ogg,
                  [](OutputSettings &s) {
                      // Both flags on give the normal bitrate 160, FirstRun's 128 and 192, and
                      // quality 500.
                      s.OggVbrEnabled = 1;
                      s.OggQualityEnabled = 1;
                      s.OggNormalBitrate = 160;
                  },
                  {"writer.SetOgg(44100, 2, 160, 128, 192, 500)"}},
        ApplyCase{"OggFlagsOtherThanOneAreOff", OutputFormat::Ogg,
                  [](OutputSettings &s) {
                      // Only exactly 1 turns a flag on, so 2 and -1 give 0, 0 and -1.
                      s.OggVbrEnabled = 2;
                      s.OggQualityEnabled = -1;
                  },
                  {"writer.SetOgg(44100, 2, 128, 0, 0, -1)"}},
        ApplyCase{"Mp2BitrateBeforeChannels", OutputFormat::Mp2,
                  [](OutputSettings &s) {
                      // Three different values show the order rate, bitrate, channels. Any swap
                      // would change the logged numbers.
                      s.Mp2Frequency = 48000;
                      s.Mp2Bitrate = 192;
                      s.Mp2Channels = 1;
                  },
                  {"writer.SetMp2(48000, 192, 1)"}},
        ApplyCase{"FlacFirstRun", OutputFormat::Flac, NoEdit, {"writer.SetOutputParameters[flac](44100, 2, 16, 5)"}},
        ApplyCase{"Flac", OutputFormat::Flac,
                  [](OutputSettings &s) {
                      // FLAC passes frequency, channels, bits and compression in that order.
                      s.FlacFrequency = 96000;
                      s.FlacChannels = 1;
                      s.FlacBitsPerSample = 24;
                      s.FlacCompression = 8;
                  },
                  {"writer.SetOutputParameters[flac](96000, 1, 24, 8)"}},
        ApplyCase{"OpusFirstRun", OutputFormat::Opus, NoEdit, {"writer.SetOutputParameters[opus](2, 128, 0, 10)"}},
        ApplyCase{"Opus", OutputFormat::Opus,
                  [](OutputSettings &s) {
                      // Opus passes channels, bitrate, mode and complexity: 1, 6, 2, 0. No
                      // frequency is passed.
                      s.OpusBitrate = 6;
                      s.OpusChannels = 1;
                      s.OpusMode = 2;
                      s.OpusComplexity = 0;
                  },
                  {"writer.SetOutputParameters[opus](1, 6, 2, 0)"}},
        ApplyCase{"M4aFirstRunIsBitrateMode", OutputFormat::M4a, NoEdit, {"writer.SetOutputParameters[m4a](44100, 2, 128, 5, 0)"}},
        ApplyCase{"M4aQuality", OutputFormat::M4a,
                  [](OutputSettings &s) {
                      // M4a passes frequency, channels, bitrate, quality and the quality flag.
                      // Here that gives 9 and 1, against FirstRun's 5 and 0.
                      s.M4aQualityEnabled = 1;
                      s.M4aQuality = 9;
                      s.M4aChannels = 1;
                  },
                  {"writer.SetOutputParameters[m4a](44100, 1, 128, 9, 1)"}},
        ApplyCase{"FailingBitrateStopsMp3", OutputFormat::Mp3, NoEdit,
                  {"lame.SetSampleRate(44100)", "lame.SetBitrate(128)"}, "SetBitrate"},
        ApplyCase{"FailingChannelModeStopsMp3", OutputFormat::Mp3, [](OutputSettings &s) { s.Mp3VbrEnabled = 1; },
                  {"lame.SetSampleRate(44100)", "lame.SetBitrate(128)", "lame.SetChannels(2)",
                   "lame.SetChannelMode(2)"},
                  "SetChannelMode"},
        ApplyCase{"FailingVbrQualityStopsMp3", OutputFormat::Mp3, [](OutputSettings &s) { s.Mp3VbrEnabled = 1; },
                  {"lame.SetSampleRate(44100)", "lame.SetBitrate(128)", "lame.SetChannels(2)",
                   "lame.SetChannelMode(2)", "lame.SetMaxBitrate(192)", "lame.SetVbrQuality(7)"},
                  "SetVbrQuality"},
        ApplyCase{"FailingWmaModeStopsWma", OutputFormat::Wma, NoEdit, {"writer.SetWmaMode(1)"}, "SetWmaMode"}),
    [](const testing::TestParamInfo<ApplyCase> &info) { return std::string(info.param.name); });
// clang-format on

TEST(ApplyFormatSettings, UnknownFormatIsRefusedWithoutCalls) {
    CallLog log;
    RecordingLameEnc lame(log);
    RecordingWriter writer(log, lame);
    // A format value built from kOutputFormatCount lies outside every format the cases use.
    EXPECT_THROW(ApplyFormatSettings(static_cast<OutputFormat>(kOutputFormatCount), FirstRun(), writer, lame),
                 ComponentError);
    // The refusal must come before any component is touched, so the log stays empty.
    EXPECT_TRUE(log.calls.empty());
}

}  // namespace
}  // namespace sonvera
