/*
 * Builds the FLAC settings page from a fixed control template: it fills the three lists, shows the
 * stored frequency, channels, bits per sample and compression level, and only then makes the
 * StoreNumberOnChange and StorePositionOnChange calls that tie list changes to the shared
 * OutputSettings. The selections made while opening therefore all come before those calls.
 */
#include "CFlacSettingPage.h"

#include "resources/ids.h"

namespace sonvera {

using namespace ids;
using K = DialogControlKind;

namespace {

constexpr DialogControl kFlacTemplate[] = {
    {0, K::StaticText, "Frequency(Hz):", 8, 8, 62, 8},
    {IDC_FREQUENCY, K::DropDownList, nullptr, 74, 6, 80, 100},
    {0, K::StaticText, "Channels:", 8, 26, 62, 8},
    {IDC_MONO, K::RadioFirst, "Mono", 74, 25, 40, 10},
    {IDC_STEREO, K::Radio, "Stereo", 118, 25, 40, 10},
    {0, K::StaticText, "Bits Per Sample:", 8, 44, 62, 8},
    {IDC_BITS_PER_SAMPLE, K::DropDownList, nullptr, 74, 42, 80, 60},
    {0, K::StaticText, "Compression:", 8, 62, 62, 8},
    {IDC_COMPRESSION_LEVEL, K::DropDownList, nullptr, 74, 60, 80, 100},
};

constexpr const char *kBitsPerSample[] = {"16", "24"};
// 0 is the fastest, 8 the smallest; the files decode the same.
constexpr const char *kCompressionLevels[] = {"0 (fastest)", "1", "2", "3", "4", "5", "6", "7", "8 (smallest)"};
// Fallbacks are positions in their lists, as the trailing comments show: 0 picks "16", and 5 picks
// "5" in kCompressionLevels, whose positions equal the levels they name.
constexpr int kBitsFallback = 0;         // "16"
constexpr int kCompressionFallback = 5;  // the encoder's usual level

}  // namespace

CFlacSettingPage::CFlacSettingPage(OutputSettings &s, QWidget *parent) : CSettingPage(s, parent) {
    setObjectName(QString::number(IDD_FLAC_PAGE));
    Build(kFlacTemplate);
    Fill(IDC_FREQUENCY, items::kFrequencies);
    Fill(IDC_BITS_PER_SAMPLE, kBitsPerSample);
    Fill(IDC_COMPRESSION_LEVEL, kCompressionLevels);

    SelectValue(IDC_FREQUENCY, s.FlacFrequency, fallback::kFrequency);
    BindChannels(s.FlacChannels);
    SelectValue(IDC_BITS_PER_SAMPLE, s.FlacBitsPerSample, kBitsFallback);
    SelectValue(IDC_COMPRESSION_LEVEL, s.FlacCompression, kCompressionFallback);

    StoreNumberOnChange(IDC_FREQUENCY, s.FlacFrequency);
    StoreNumberOnChange(IDC_BITS_PER_SAMPLE, s.FlacBitsPerSample);
    // The level goes back by its position, 0 to 8, which equals the level even for the entries
    // with words added, such as "0 (fastest)".
    StorePositionOnChange(IDC_COMPRESSION_LEVEL, s.FlacCompression);
}

}  // namespace sonvera
