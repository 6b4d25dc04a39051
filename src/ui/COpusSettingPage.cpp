/*
 * Builds the Opus settings page: channels, bitrate, bitrate mode and complexity, with a fixed note
 * of 48000 Hz in place of a frequency list. Stored values are selected, with page-local fallbacks,
 * before the store handlers are attached. The bitrate goes back as a number, and the mode and
 * complexity go back as list positions.
 */
#include "COpusSettingPage.h"

#include "resources/ids.h"

namespace sonvera {

using namespace ids;
using K = DialogControlKind;

namespace {

constexpr DialogControl kOpusTemplate[] = {
    {0, K::StaticText, "Frequency(Hz):", 8, 8, 62, 8},
    {0, K::StaticText, "48000 (sources at other rates are converted)", 74, 8, 150, 8},
    {0, K::StaticText, "Channels:", 8, 26, 62, 8},
    {IDC_MONO, K::RadioFirst, "Mono", 74, 25, 40, 10},
    {IDC_STEREO, K::Radio, "Stereo", 118, 25, 40, 10},
    {0, K::StaticText, "Bitrate(kbs):", 8, 44, 62, 8},
    {IDC_BITRATE, K::DropDownList, nullptr, 74, 42, 80, 100},
    {0, K::StaticText, "Bitrate Mode:", 8, 62, 62, 8},
    {IDC_OPUS_MODE, K::DropDownList, nullptr, 74, 60, 80, 60},
    {0, K::StaticText, "Complexity:", 8, 80, 62, 8},
    {IDC_COMPLEXITY, K::DropDownList, nullptr, 74, 78, 80, 100},
};

constexpr const char *kBitrates[] = {"6",   "8",   "12",  "16",  "24",  "32",  "48",  "64", "96",
                                     "128", "160", "192", "256", "320", "384", "448", "510"};
constexpr const char *kModes[] = {"VBR", "Constrained VBR", "CBR"};
constexpr const char *kComplexities[] = {"0 (fastest)", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10 (best)"};
// Positions in their lists: 9 picks "128" in kBitrates, and 10 picks "10 (best)".
constexpr int kBitrateFallback = 9;      // "128"
constexpr int kComplexityFallback = 10;  // the encoder's usual complexity

}  // namespace

COpusSettingPage::COpusSettingPage(OutputSettings &s, QWidget *parent) : CSettingPage(s, parent) {
    setObjectName(QString::number(IDD_OPUS_PAGE));
    Build(kOpusTemplate);
    Fill(IDC_BITRATE, kBitrates);
    Fill(IDC_OPUS_MODE, kModes);
    Fill(IDC_COMPLEXITY, kComplexities);

    BindChannels(s.OpusChannels);
    SelectValue(IDC_BITRATE, s.OpusBitrate, kBitrateFallback);
    SelectPosition(IDC_OPUS_MODE, s.OpusMode);
    SelectValue(IDC_COMPLEXITY, s.OpusComplexity, kComplexityFallback);

    StoreNumberOnChange(IDC_BITRATE, s.OpusBitrate);
    // Positions 0, 1 and 2 stand for "VBR", "Constrained VBR" and "CBR"; a complexity position
    // equals the complexity it names.
    StorePositionOnChange(IDC_OPUS_MODE, s.OpusMode);
    StorePositionOnChange(IDC_COMPLEXITY, s.OpusComplexity);
}

}  // namespace sonvera
