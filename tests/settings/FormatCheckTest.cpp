// Whether a format's settings can be converted, asked of the real writer the
// way Convert, the settings dialog and sonvera-convert ask it.
#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"
#include "components/ComponentError.h"
#include "components/ComponentRegistry.h"
#include "settings/FormatCheck.h"

namespace sonvera::test {
namespace {

// One row of the table below: the name becomes the test name, and the change is applied on top of
// the first-run settings. An empty refusalStart means the check must accept, and note is always
// compared exactly, so an empty note means none may be given.
struct CheckCase {
    const char *name;
    OutputFormat format;
    std::function<void(OutputSettings &)> change;
    std::string refusalStart;  // empty: accepted
    std::string note;
    std::string description;  // checked when not empty
};

// Prints only the row name, so a failing row is named in gtest output instead of being dumped
// field by field.
std::ostream &operator<<(std::ostream &out, const CheckCase &c) { return out << c.name; }

// The first five rows leave the loaded settings alone. The rest move one or more fields to an
// edge. WavThreeBitsAt44100Stereo is accepted but carries a note and an 8000 Hz mono description,
// because the check reports what the writer actually makes. Mp3VbrOffIgnoresTheMaximum is accepted
// even with a 320 kbps maximum at 16000 Hz, because the maximum only counts with VBR on.
const CheckCase kCases[] = {
    // Each format's first-run settings convert as they are.
    {"Mp3FirstRun", OutputFormat::Mp3, [](OutputSettings &) {}, "", "", "44100 Hz, Joint Stereo, 128 kbps CBR"},
    {"WmaFirstRun", OutputFormat::Wma, [](OutputSettings &) {}, "", "", "128 kbps, 44 kHz, stereo (CBR)"},
    {"WavFirstRun", OutputFormat::Wav, [](OutputSettings &) {}, "", "", "44100 Hz, Stereo, 16 bit PCM"},
    {"OggFirstRun", OutputFormat::Ogg, [](OutputSettings &) {}, "", "", "44100 Hz, Stereo, 128 kbps nominal"},
    {"Mp2FirstRun", OutputFormat::Mp2, [](OutputSettings &) {}, "", "", "44100 Hz, Stereo, 128 kbps"},
    // The corners of each format that the pages let a user pick.
    {"Mp3At8000And96kbps", OutputFormat::Mp3, [](OutputSettings &s) { s.Mp3Frequency = 8000, s.Mp3Bitrate = 96; },
     "96 kbps is not an MPEG-2.5 Layer III bitrate", "", ""},
    {"Mp3At8000And64kbps", OutputFormat::Mp3, [](OutputSettings &s) { s.Mp3Frequency = 8000, s.Mp3Bitrate = 64; }, "",
     "", "8000 Hz, Joint Stereo, 64 kbps CBR"},
    {"Mp3At88000", OutputFormat::Mp3, [](OutputSettings &s) { s.Mp3Frequency = 88000; },
     "MP3 has no 88000 Hz sample rate", "", ""},
    {"Mp3VbrMaximumAt16000", OutputFormat::Mp3,
     [](OutputSettings &s) { s.Mp3Frequency = 16000, s.Mp3Bitrate = 64, s.Mp3VbrEnabled = 1, s.Mp3MaxBitrate = 320; },
     "320 kbps is not an MPEG-2 Layer III bitrate", "", ""},
    {"Mp3VbrOffIgnoresTheMaximum", OutputFormat::Mp3,
     [](OutputSettings &s) { s.Mp3Frequency = 16000, s.Mp3Bitrate = 64, s.Mp3MaxBitrate = 320; }, "", "", ""},
    {"WmaProfileBeyondTheList", OutputFormat::Wma, [](OutputSettings &s) { s.WmaProfileIndex = 52; },
     "there is no WMA profile 52", "", ""},
    {"WavThreeBitsAt44100Stereo", OutputFormat::Wav, [](OutputSettings &s) { s.WavBitsPerSample = 3; }, "",
     "G.726 is 8000 Hz mono only", "8000 Hz, Mono, 3 bit G.726 ADPCM"},
    {"WavThreeBitsAt8000Mono", OutputFormat::Wav,
     [](OutputSettings &s) { s.WavBitsPerSample = 3, s.WavFrequency = 8000, s.WavChannels = 1; }, "", "",
     "8000 Hz, Mono, 3 bit G.726 ADPCM"},
    {"WavGsmAt44100", OutputFormat::Wav, [](OutputSettings &s) { s.WavFormat = 1; }, "",
     "GSM 6.10 is 8000 Hz mono only", "8000 Hz, Mono, GSM 6.10"},
    {"WavTwelveBitsByHand", OutputFormat::Wav, [](OutputSettings &s) { s.WavBitsPerSample = 12; },
     "WAV has no encoding with 12 bits per sample", "", ""},
    {"WavAdpcmAt96000", OutputFormat::Wav, [](OutputSettings &s) { s.WavFormat = 3, s.WavFrequency = 96000; }, "", "",
     "96000 Hz, Stereo, Microsoft ADPCM"},
    {"OggAt8000And320kbps", OutputFormat::Ogg,
     [](OutputSettings &s) { s.OggFrequency = 8000, s.OggNormalBitrate = 320; },
     "Vorbis cannot encode 8000 Hz stereo at 320 kbps", "", ""},
    {"OggAt44100And320kbps", OutputFormat::Ogg, [](OutputSettings &s) { s.OggNormalBitrate = 320; }, "", "",
     "44100 Hz, Stereo, 320 kbps nominal"},
    {"OggMinimumAboveMaximum", OutputFormat::Ogg,
     [](OutputSettings &s) { s.OggVbrEnabled = 1, s.OggMinBitrate = 256, s.OggMaxBitrate = 192; },
     "the minimum bitrate 256 kbps is above the maximum 192 kbps", "", ""},
    {"OggQualityIgnoresTheNominalBitrate", OutputFormat::Ogg,
     [](OutputSettings &s) { s.OggQualityEnabled = 1, s.OggNormalBitrate = 8; }, "", "", "44100 Hz, Stereo, quality 5"},
    {"Mp2At96000", OutputFormat::Mp2, [](OutputSettings &s) { s.Mp2Frequency = 96000; },
     "MP2 has no 96000 Hz sample rate", "", ""},
    {"Mp2MonoAt320kbps", OutputFormat::Mp2, [](OutputSettings &s) { s.Mp2Channels = 1, s.Mp2Bitrate = 320; },
     "MPEG-1 Layer II does not allow 320 kbps in mono", "", ""},
    {"Mp2At24000And160kbps", OutputFormat::Mp2, [](OutputSettings &s) { s.Mp2Frequency = 24000, s.Mp2Bitrate = 160; },
     "", "", "24000 Hz, Stereo, 160 kbps"},
};

class FormatCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(FormatCheckTest, SaysWhatTheWriterMakesOfTheSettings) {
    const CheckCase &c = GetParam();
    // Components must be registered before CreateInstance can make the writer and the LAME encoder
    // objects.
    RegisterAllComponents();
    auto writer = CreateInstance<AudioFile2>(clsid::AudioFile2);
    auto lameEnc = CreateInstance<AudioFile2LameEnc>(clsid::AudioFile2LameEnc);
    OutputSettings s;
    // A path that cannot exist makes Load fall back to the first-run defaults, so every row starts
    // from the same settings.
    s.SetFilePath("/nonexistent/param.ini");
    s.Load();
    c.change(s);

    // The check is asked of real component objects, the same way the program's callers ask it.
    const FormatCheck check = CheckFormat(c.format, s, *writer.get(), *lameEnc.get());
    // Accepted exactly when the row expects no refusal; on a mismatch the refusal text is printed.
    EXPECT_EQ(check.accepted(), c.refusalStart.empty()) << check.refusal;
    // Only the start of the refusal is compared. For accepted rows the prefix is empty and this
    // line always passes.
    EXPECT_EQ(check.refusal.substr(0, c.refusalStart.size()), c.refusalStart);
    EXPECT_EQ(check.note, c.note);
    if (!c.description.empty()) {
        EXPECT_EQ(check.description, c.description);
    }
    // No description may contain a spaced em dash; the failure message prints the whole
    // description.
    EXPECT_EQ(check.description.find(" \u2014 "), std::string::npos) << "a mark left in " << check.description;
}

// Each instance is named after its row, so the row name must be a valid gtest identifier.
INSTANTIATE_TEST_SUITE_P(Combinations, FormatCheckTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FormatCheckRejectedSetting, AWriterThatRejectsASettingRefusesWithItsReason) {
    // An encoder whose SetSampleRate throws, so the check's handling of a writer that rejects a
    // setting can be seen.
    class RejectingLameEnc : public RefCounted<AudioFile2LameEnc> {
    public:
        IUnknown *QueryInterface(const Guid &) override { return nullptr; }
        void SetMaxBitrate(int) override {}
        void SetVbrQuality(int) override {}
        void SetChannelMode(int) override {}
        // The ComponentError message "no rate" must come back as the refusal itself, so
        // CheckFormat catches the error rather than letting it escape.
        void SetSampleRate(int) override { throw ComponentError(hr::E_INVALIDARG_, "AudioFile2LameEnc", "no rate"); }
        void SetChannels(int) override {}
        void SetBitrate(int) override {}
        LameSettings Settings() const override { return {}; }
    };
    RegisterAllComponents();
    auto writer = CreateInstance<AudioFile2>(clsid::AudioFile2);
    auto lameEnc = ComPtr<AudioFile2LameEnc>::adopt(new RejectingLameEnc);
    OutputSettings s;
    // The settings are default-constructed and never loaded, so the refusal depends only on the
    // throwing setter.
    const FormatCheck check = CheckFormat(OutputFormat::Mp3, s, *writer.get(), *lameEnc.get());
    EXPECT_FALSE(check.accepted());
    EXPECT_EQ(check.refusal, "no rate");
}

}  // namespace
}  // namespace sonvera::test
