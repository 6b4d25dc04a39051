/*
 * Builds the Ogg Vorbis page: frequency, channels, a nominal bitrate, a VBR group with minimum and
 * maximum bitrates, and a quality group. Two flags copied from the settings, vbrEnabled_ and
 * qualityEnabled_, drive the two check boxes. Each click handler flips its flag, stores it, sets
 * its box and lists to match, and greys the other switch while its own mode is on. So after a
 * click turns one mode on, the other's switch cannot be changed until the first is off again.
 */
#include "COggSettingPage.h"

#include <QAbstractButton>
#include <QComboBox>

#include "resources/ids.h"

namespace sonvera {

using namespace ids;
using K = DialogControlKind;

namespace {

constexpr DialogControl kTemplate140[] = {
    {0, K::StaticText, "Frequency(Hz):", 8, 6, 62, 8},
    {IDC_FREQUENCY, K::DropDownList, nullptr, 74, 4, 80, 100},
    {0, K::StaticText, "Channels:", 8, 22, 62, 8},
    {IDC_MONO, K::RadioFirst, "Mono", 74, 21, 40, 10},
    {IDC_STEREO, K::Radio, "Stereo", 118, 21, 40, 10},
    {0, K::StaticText, "Normal Bitrate:", 8, 38, 62, 8},
    {IDC_OGG_NOMINAL_BITRATE, K::DropDownList, nullptr, 74, 36, 80, 100},
    {IDC_OGG_VBR_ENABLED, K::CheckBox, "VBR Enabled", 8, 54, 80, 10},
    {IDC_OGG_QUALITY_ENABLED, K::CheckBox, "Quality Enabled", 116, 54, 90, 10},
    {0, K::GroupBox, "VBR", 8, 68, 104, 58},
    {0, K::StaticText, "Min Bitrate:", 14, 83, 40, 8},
    {IDC_MIN_BITRATE, K::DropDownList, nullptr, 56, 81, 50, 100},
    {0, K::StaticText, "Max Bitrate:", 14, 103, 40, 8},
    {IDC_MAX_BITRATE, K::DropDownList, nullptr, 56, 101, 50, 100},
    {0, K::GroupBox, "Quality(compression)", 116, 68, 102, 58},
    {0, K::StaticText, "Quality:", 122, 83, 30, 8},
    {IDC_QUALITY, K::DropDownList, nullptr, 156, 81, 54, 100},
};

constexpr const char *kQualities[] = {"100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"};

}  // namespace

COggSettingPage::COggSettingPage(OutputSettings &s, QWidget *parent)
    : CSettingPage(s, parent), vbrEnabled_(s.OggVbrEnabled), qualityEnabled_(s.OggQualityEnabled) {
    setObjectName(QString::number(IDD_OGG_PAGE));
    Build(kTemplate140);
    Fill(IDC_FREQUENCY, items::kFrequencies);
    Fill(IDC_OGG_NOMINAL_BITRATE, items::kOggBitrates);
    // All three bitrate lists share kOggBitrates, and the minimum list starts at the same fallback
    // as the nominal one.
    Fill(IDC_MIN_BITRATE, items::kOggBitrates);
    Fill(IDC_MAX_BITRATE, items::kOggBitrates);
    Fill(IDC_QUALITY, kQualities);

    SelectValue(IDC_FREQUENCY, s.OggFrequency, fallback::kFrequency);
    SelectValue(IDC_OGG_NOMINAL_BITRATE, s.OggNormalBitrate, fallback::kBitrate);
    SelectValue(IDC_MIN_BITRATE, s.OggMinBitrate, fallback::kBitrate);
    SelectValue(IDC_MAX_BITRATE, s.OggMaxBitrate, fallback::kMaxBitrate);
    SelectValue(IDC_QUALITY, s.OggQuality, fallback::kQuality);
    // Both switches open usable, whatever their states.
    Button(IDC_OGG_VBR_ENABLED)->setChecked(vbrEnabled_ != 0);
    // Each group's lists follow its box: a stored 0 greys them, and any nonzero value enables
    // them.
    Combo(IDC_MIN_BITRATE)->setEnabled(vbrEnabled_ != 0);
    Combo(IDC_MAX_BITRATE)->setEnabled(vbrEnabled_ != 0);
    Button(IDC_OGG_QUALITY_ENABLED)->setChecked(qualityEnabled_ != 0);
    Combo(IDC_QUALITY)->setEnabled(qualityEnabled_ != 0);
    BindChannels(s.OggChannels);

    StoreNumberOnChange(IDC_FREQUENCY, s.OggFrequency);
    StoreNumberOnChange(IDC_OGG_NOMINAL_BITRATE, s.OggNormalBitrate);
    StoreNumberOnChange(IDC_MIN_BITRATE, s.OggMinBitrate);
    StoreNumberOnChange(IDC_MAX_BITRATE, s.OggMaxBitrate);
    StoreNumberOnChange(IDC_QUALITY, s.OggQuality);
    connect(Button(IDC_OGG_VBR_ENABLED), &QAbstractButton::clicked, this, &COggSettingPage::OnVbrClicked);
    connect(Button(IDC_OGG_QUALITY_ENABLED), &QAbstractButton::clicked, this, &COggSettingPage::OnQualityClicked);
}

void COggSettingPage::OnVbrClicked() {
    // Toggles the flag instead of reading the box, so a stored nonzero value other than 1 becomes
    // 0 on the first click.
    vbrEnabled_ = vbrEnabled_ == 0 ? 1 : 0;
    settings_.OggVbrEnabled = vbrEnabled_;
    const bool on = vbrEnabled_ == 1;
    Button(IDC_OGG_VBR_ENABLED)->setChecked(on);
    Combo(IDC_MIN_BITRATE)->setEnabled(on);
    Combo(IDC_MAX_BITRATE)->setEnabled(on);
    // While VBR is on, the quality switch cannot be clicked; turning VBR off frees it again.
    Button(IDC_OGG_QUALITY_ENABLED)->setEnabled(!on);
}

void COggSettingPage::OnQualityClicked() {
    qualityEnabled_ = qualityEnabled_ == 0 ? 1 : 0;
    settings_.OggQualityEnabled = qualityEnabled_;
    const bool on = qualityEnabled_ == 1;
    Button(IDC_OGG_QUALITY_ENABLED)->setChecked(on);
    Combo(IDC_QUALITY)->setEnabled(on);
    // The mirror of OnVbrClicked: quality mode locks the VBR switch until it is turned off.
    Button(IDC_OGG_VBR_ENABLED)->setEnabled(!on);
}

}  // namespace sonvera
