/*
 * Builds the M4A settings page from its template and shows the stored frequency, channels, bitrate
 * and quality, with the store handlers attached after those selections. The "Quality Enabled" box
 * switches between two modes: while it is checked only the quality list is usable, otherwise only
 * the bitrate list. OnQualityClicked keeps that rule and the stored flag in step.
 */
#include "CM4aSettingPage.h"

#include <QAbstractButton>
#include <QComboBox>

#include "resources/ids.h"

namespace sonvera {

using namespace ids;
using K = DialogControlKind;

namespace {

constexpr DialogControl kM4aTemplate[] = {
    {0, K::StaticText, "Frequency(Hz):", 8, 8, 62, 8},
    {IDC_FREQUENCY, K::DropDownList, nullptr, 74, 6, 80, 100},
    {0, K::StaticText, "Channels:", 8, 26, 62, 8},
    {IDC_MONO, K::RadioFirst, "Mono", 74, 25, 40, 10},
    {IDC_STEREO, K::Radio, "Stereo", 118, 25, 40, 10},
    {0, K::StaticText, "Bitrate(kbs):", 8, 44, 62, 8},
    {IDC_BITRATE, K::DropDownList, nullptr, 74, 42, 80, 100},
    {IDC_M4A_QUALITY_ENABLED, K::CheckBox, "Quality Enabled (VBR)", 8, 62, 100, 10},
    {0, K::StaticText, "Quality:", 8, 80, 62, 8},
    {IDC_QUALITY, K::DropDownList, nullptr, 74, 78, 80, 100},
};

constexpr const char *kQualities[] = {"1 (smallest)", "2", "3", "4", "5", "6", "7", "8", "9", "10 (best)"};
// A position in kQualities: 4 picks "5".
constexpr int kQualityFallback = 4;  // "5"

}  // namespace

CM4aSettingPage::CM4aSettingPage(OutputSettings &s, QWidget *parent) : CSettingPage(s, parent) {
    setObjectName(QString::number(IDD_M4A_PAGE));
    Build(kM4aTemplate);
    Fill(IDC_FREQUENCY, items::kFrequencies);
    Fill(IDC_BITRATE, items::kBitrates);
    Fill(IDC_QUALITY, kQualities);

    SelectValue(IDC_FREQUENCY, s.M4aFrequency, fallback::kFrequency);
    BindChannels(s.M4aChannels);
    SelectValue(IDC_BITRATE, s.M4aBitrate, fallback::kBitrate);
    SelectValue(IDC_QUALITY, s.M4aQuality, kQualityFallback);
    // Only a stored 1 opens checked; 0 or any other value opens in bitrate mode.
    const bool quality = s.M4aQualityEnabled == 1;
    Button(IDC_M4A_QUALITY_ENABLED)->setChecked(quality);
    Combo(IDC_QUALITY)->setEnabled(quality);
    Combo(IDC_BITRATE)->setEnabled(!quality);

    StoreNumberOnChange(IDC_FREQUENCY, s.M4aFrequency);
    StoreNumberOnChange(IDC_BITRATE, s.M4aBitrate);
    StoreNumberOnChange(IDC_QUALITY, s.M4aQuality);
    connect(Button(IDC_M4A_QUALITY_ENABLED), &QAbstractButton::clicked, this, &CM4aSettingPage::OnQualityClicked);
}

void CM4aSettingPage::OnQualityClicked() {
    // Reads the box's state after the click, so the stored flag is always 1 or 0 and matches what
    // is shown.
    const bool on = Button(IDC_M4A_QUALITY_ENABLED)->isChecked();
    settings_.M4aQualityEnabled = on ? 1 : 0;
    Combo(IDC_QUALITY)->setEnabled(on);
    Combo(IDC_BITRATE)->setEnabled(!on);
}

}  // namespace sonvera
