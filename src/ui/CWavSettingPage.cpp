/*
 * Shows the WAV settings page: frequency, channel count, bits per sample and encoding, each bound
 * to its OutputSettings field. Stored values are selected first and the change handlers are
 * connected afterwards, so opening the page writes nothing back.
 */
#include "CWavSettingPage.h"

#include "resources/ids.h"

namespace sonvera {

using namespace ids;
using K = DialogControlKind;

namespace {

// Mono starts a new radio group, and Stereo joins it as the group's second button.
constexpr DialogControl kTemplate138[] = {
    {0, K::StaticText, "Frequency(Hz):", 8, 8, 62, 8},
    {IDC_FREQUENCY, K::DropDownList, nullptr, 74, 6, 80, 100},
    {0, K::StaticText, "Channels:", 8, 26, 62, 8},
    {IDC_MONO, K::RadioFirst, "Mono", 74, 25, 40, 10},
    {IDC_STEREO, K::Radio, "Stereo", 118, 25, 40, 10},
    {0, K::StaticText, "Bits Per Sample:", 8, 44, 62, 8},
    {IDC_BITS_PER_SAMPLE, K::DropDownList, nullptr, 74, 42, 80, 100},
    {0, K::StaticText, "WAV Format:", 8, 62, 62, 8},
    {IDC_WAV_FORMAT, K::DropDownList, nullptr, 74, 60, 80, 60},
};

// fallback::kBitsPerSample is position 6 in this list, which is "24". A stored 24 also selects it
// directly.
constexpr const char *kBitsPerSample[] = {"2", "3", "4", "5", "8", "16", "24", "32"};
constexpr const char *kWavFormats[] = {"PCM", "GSM", "DSP", "ADPCM"};

}  // namespace

CWavSettingPage::CWavSettingPage(OutputSettings &s, QWidget *parent) : CSettingPage(s, parent) {
    setObjectName(QString::number(IDD_WAV_PAGE));
    Build(kTemplate138);
    Fill(IDC_FREQUENCY, items::kFrequencies);
    Fill(IDC_BITS_PER_SAMPLE, kBitsPerSample);
    Fill(IDC_WAV_FORMAT, kWavFormats);

    // Every control stays usable whatever the encoding: it decides which values reach the writer.
    SelectValue(IDC_FREQUENCY, s.WavFrequency, fallback::kFrequency);
    BindChannels(s.WavChannels);
    SelectValue(IDC_BITS_PER_SAMPLE, s.WavBitsPerSample, fallback::kBitsPerSample);
    // The encoding is stored as its position, from 0 for PCM up to 3 for ADPCM.
    SelectPosition(IDC_WAV_FORMAT, s.WavFormat);

    StoreNumberOnChange(IDC_FREQUENCY, s.WavFrequency);
    StoreNumberOnChange(IDC_BITS_PER_SAMPLE, s.WavBitsPerSample);
    StorePositionOnChange(IDC_WAV_FORMAT, s.WavFormat);
}

}  // namespace sonvera
