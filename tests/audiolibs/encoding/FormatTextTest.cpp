// The one-line descriptions the format selector shows.
#include <gtest/gtest.h>

#include <functional>

#include "EncodingSupport.h"
#include "RecordParameters.h"

namespace sonvera::test {
namespace {

// Each case names one gtest instance, sets up a format through the writer (and, for MP3, the LAME
// encoder too), and gives the exact text GetFormatText must return afterwards.
struct TextCase {
    const char *name;
    std::function<void(AudioFile2 &, AudioFile2LameEnc &)> apply;
    std::string text;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
std::ostream &operator<<(std::ostream &out, const TextCase &c) { return out << c.name; }

// The expected texts show how the inputs are read. ApplyLame's sixth argument picks the mode: 0
// Mono, 1 Stereo, 2 Joint Stereo, 3 Forced Join Stereo, 4 Dual Channel. SetWavPcm with 4 or 2 bits
// gives G.726, forced to 8000 Hz mono with a note when asked otherwise. SetOgg's last argument is
// quality in hundredths (550 reads as 5.5), with -1 meaning nominal bitrate and zero bounds left
// out. SetOpus reports 48000 Hz, and its third argument picks 0 VBR, 1 constrained VBR or 2 CBR.
const TextCase kTexts[] = {
    {"Mp3Defaults", [](auto &w, auto &l) { ApplyLame(w, l, 44100, 128, 2, 2); },
     "44100 Hz, Joint Stereo, 128 kbps CBR"},
    {"Mp3Mono", [](auto &w, auto &l) { ApplyLame(w, l, 22050, 64, 1, 0); }, "22050 Hz, Mono, 64 kbps CBR"},
    {"Mp3Stereo", [](auto &w, auto &l) { ApplyLame(w, l, 48000, 320, 2, 1); }, "48000 Hz, Stereo, 320 kbps CBR"},
    {"Mp3Forced", [](auto &w, auto &l) { ApplyLame(w, l, 44100, 128, 2, 3); },
     "44100 Hz, Forced Join Stereo, 128 kbps CBR"},
    {"Mp3Dual", [](auto &w, auto &l) { ApplyLame(w, l, 32000, 192, 2, 4); }, "32000 Hz, Dual Channel, 192 kbps CBR"},
    {"Mp3Vbr", [](auto &w, auto &l) { ApplyLame(w, l, 44100, 128, 2, 1, 192, 7); },
     "44100 Hz, Stereo, VBR quality 7, max 192 kbps"},
    {"Wma39", [](auto &w, auto &) { w.SetWmaMode(1), w.SetWmaProfile(39); }, "128 kbps, 44 kHz, stereo (CBR)"},
    {"WavPcm", [](auto &w, auto &) { w.SetWavPcm(44100, 2, 16); }, "44100 Hz, Stereo, 16 bit PCM"},
    {"WavPcm8Mono", [](auto &w, auto &) { w.SetWavPcm(8000, 1, 8); }, "8000 Hz, Mono, 8 bit PCM"},
    {"WavG726", [](auto &w, auto &) { w.SetWavPcm(44100, 2, 4); },
     "8000 Hz, Mono, 4 bit G.726 ADPCM \u2014 note: G.726 is 8000 Hz mono only"},
    {"WavG726AsIs", [](auto &w, auto &) { w.SetWavPcm(8000, 1, 2); }, "8000 Hz, Mono, 2 bit G.726 ADPCM"},
    {"WavGsm", [](auto &w, auto &) { w.SetWavGsm(44100); },
     "8000 Hz, Mono, GSM 6.10 \u2014 note: GSM 6.10 is 8000 Hz mono only"},
    {"WavGsm8000", [](auto &w, auto &) { w.SetWavGsm(8000); }, "8000 Hz, Mono, GSM 6.10"},
    {"WavDsp", [](auto &w, auto &) { w.SetWavDsp(); }, "8000 Hz, Mono, G.711 \u00b5-law"},
    {"WavAdpcm", [](auto &w, auto &) { w.SetWavAdpcm(22050, 1); }, "22050 Hz, Mono, Microsoft ADPCM"},
    {"OggNominal", [](auto &w, auto &) { w.SetOgg(44100, 2, 128, 0, 0, -1); }, "44100 Hz, Stereo, 128 kbps nominal"},
    {"OggBounds", [](auto &w, auto &) { w.SetOgg(44100, 2, 128, 112, 160, -1); },
     "44100 Hz, Stereo, 128 kbps nominal, min 112 max 160 kbps"},
    {"OggQuality", [](auto &w, auto &) { w.SetOgg(44100, 2, 128, 0, 0, 500); }, "44100 Hz, Stereo, quality 5"},
    {"OggQualityHandEdited", [](auto &w, auto &) { w.SetOgg(22050, 1, 128, 0, 0, 550); },
     "22050 Hz, Mono, quality 5.5"},
    {"OggQualityAndBounds", [](auto &w, auto &) { w.SetOgg(44100, 2, 128, 128, 192, 500); },
     "44100 Hz, Stereo, quality 5, min 128 max 192 kbps"},
    {"Mp2", [](auto &w, auto &) { w.SetMp2(44100, 128, 2); }, "44100 Hz, Stereo, 128 kbps"},
    {"Mp2Mono", [](auto &w, auto &) { w.SetMp2(24000, 64, 1); }, "24000 Hz, Mono, 64 kbps"},
    {"Flac", [](auto &w, auto &) { test::SetFlac(w, 44100, 2, 16, 5); },
     "44100 Hz, Stereo, 16 bit, compression level 5"},
    {"Flac24Mono", [](auto &w, auto &) { test::SetFlac(w, 96000, 1, 24, 8); },
     "96000 Hz, Mono, 24 bit, compression level 8"},
    {"Opus", [](auto &w, auto &) { test::SetOpus(w, 128, 2, 0, 10); }, "48000 Hz, Stereo, 128 kbps VBR, complexity 10"},
    {"OpusCbrMono", [](auto &w, auto &) { test::SetOpus(w, 6, 1, 2, 0); }, "48000 Hz, Mono, 6 kbps CBR, complexity 0"},
    {"OpusConstrained", [](auto &w, auto &) { test::SetOpus(w, 510, 2, 1, 5); },
     "48000 Hz, Stereo, 510 kbps constrained VBR, complexity 5"},
};

// Empty fixture; each instance gets its TextCase through GetParam.
class FormatText : public ::testing::TestWithParam<TextCase> {};

// A fresh writer and encoder for each case, so no earlier format can leak into the text.
TEST_P(FormatText, DescribesTheEffectiveParameters) {
    auto writer = MakeWriter();
    auto lame = MakeLameEncoder();
    // Cases other than MP3 ignore the encoder argument; only ApplyLame touches it.
    GetParam().apply(*writer.get(), *lame.get());
    EXPECT_EQ(writer->GetFormatText(), GetParam().text);
}

// Case names become test names, so each must be unique and made only of letters, digits and
// underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Formats, FormatText, ::testing::ValuesIn(kTexts),
                         [](const auto &info) { return std::string(info.param.name); });

// A writer with no Set call gives a fixed placeholder text, not an empty string.
TEST(FormatTextOrder, NothingSetIsSaid) { EXPECT_EQ(MakeWriter()->GetFormatText(), "no output format set"); }

// Each Set call replaces the whole format: after WAV then MP2 only the MP2 text remains, and the
// WMA mode and profile then replace MP2 in turn.
TEST(FormatTextOrder, TheLastFormatSetIsDescribed) {
    auto writer = MakeWriter();
    writer->SetWavPcm(44100, 2, 16);
    writer->SetMp2(48000, 192, 1);
    EXPECT_EQ(writer->GetFormatText(), "48000 Hz, Mono, 192 kbps");
    writer->SetWmaMode(1);
    writer->SetWmaProfile(39);
    EXPECT_EQ(writer->GetFormatText(), "128 kbps, 44 kHz, stereo (CBR)");
}

}  // namespace
}  // namespace sonvera::test
