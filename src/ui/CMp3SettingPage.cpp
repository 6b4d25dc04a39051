/*
 * Builds the MP3 settings page: frequency, channel mode, bitrate, and a VBR group of maximum
 * bitrate and quality. Stored values are selected first and the store handlers attached after.
 * vbrEnabled_ mirrors the stored VBR flag. OnVbrClicked flips it, writes it to the settings,
 * resets the box to match, and enables or greys the VBR group through EnableVbrControls; the plain
 * bitrate list stays usable either way.
 */
#include "CMp3SettingPage.h"

#include <QAbstractButton>
#include <QComboBox>

#include "resources/ids.h"

namespace sonvera {

using namespace ids;
using K = DialogControlKind;

namespace {

constexpr DialogControl kTemplate135[] = {
    {0, K::StaticText, "Frequency(Hz):", 8, 8, 62, 8},
    {IDC_FREQUENCY, K::DropDownList, nullptr, 74, 6, 80, 100},
    {0, K::StaticText, "Channel:", 8, 26, 62, 8},
    {IDC_MP3_CHANNEL_MODE, K::DropDownList, nullptr, 74, 24, 80, 70},
    {0, K::StaticText, "Bitrate(kbs):", 8, 44, 62, 8},
    {IDC_BITRATE, K::DropDownList, nullptr, 74, 42, 80, 100},
    {IDC_MP3_VBR_ENABLED, K::CheckBox, "Enable VBR", 8, 62, 80, 10},
    {0, K::GroupBox, "VBR", 8, 76, 210, 48},
    {0, K::StaticText, "Max Bitrate(kbs)", 16, 90, 62, 8},
    {IDC_MAX_BITRATE, K::DropDownList, nullptr, 82, 88, 72, 100},
    {0, K::StaticText, "Quality", 16, 108, 62, 8},
    {IDC_QUALITY, K::DropDownList, nullptr, 82, 106, 72, 100},
};

// Stored by position, so a setting of 2 means "Joint Stereo".
constexpr const char *kChannelModes[] = {"Mono", "Stereo", "Joint Stereo", "Forced Join Stereo", "Dual Channel"};
constexpr const char *kQualities[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

}  // namespace

CMp3SettingPage::CMp3SettingPage(OutputSettings &s, QWidget *parent)
    : CSettingPage(s, parent), vbrEnabled_(s.Mp3VbrEnabled) {
    setObjectName(QString::number(IDD_MP3_PAGE));
    Build(kTemplate135);
    Fill(IDC_FREQUENCY, items::kFrequencies);
    Fill(IDC_MP3_CHANNEL_MODE, kChannelModes);
    Fill(IDC_BITRATE, items::kBitrates);
    Fill(IDC_MAX_BITRATE, items::kBitrates);
    Fill(IDC_QUALITY, kQualities);

    SelectValue(IDC_FREQUENCY, s.Mp3Frequency, fallback::kFrequency);
    SelectValue(IDC_BITRATE, s.Mp3Bitrate, fallback::kBitrate);
    SelectPosition(IDC_MP3_CHANNEL_MODE, s.Mp3Channels);
    SelectValue(IDC_MAX_BITRATE, s.Mp3MaxBitrate, fallback::kMaxBitrate);
    SelectValue(IDC_QUALITY, s.Mp3Quality, fallback::kQuality);
    Button(IDC_MP3_VBR_ENABLED)->setChecked(vbrEnabled_ != 0);
    EnableVbrControls(vbrEnabled_ != 0);

    StoreNumberOnChange(IDC_FREQUENCY, s.Mp3Frequency);
    StorePositionOnChange(IDC_MP3_CHANNEL_MODE, s.Mp3Channels);
    StoreNumberOnChange(IDC_BITRATE, s.Mp3Bitrate);
    StoreNumberOnChange(IDC_MAX_BITRATE, s.Mp3MaxBitrate);
    StoreNumberOnChange(IDC_QUALITY, s.Mp3Quality);
    connect(Button(IDC_MP3_VBR_ENABLED), &QAbstractButton::clicked, this, &CMp3SettingPage::OnVbrClicked);
}

void CMp3SettingPage::OnVbrClicked() {
    // Flips the member rather than reading the box; from a nonzero start such as 2, one click
    // gives 0 and the next gives 1.
    vbrEnabled_ = vbrEnabled_ == 0 ? 1 : 0;
    settings_.Mp3VbrEnabled = vbrEnabled_;
    // Sets the box from the member, so box, member and settings agree after every click.
    Button(IDC_MP3_VBR_ENABLED)->setChecked(vbrEnabled_ == 1);
    EnableVbrControls(vbrEnabled_ == 1);
}

// Only the two lists inside the VBR group change state.
void CMp3SettingPage::EnableVbrControls(bool enable) {
    Combo(IDC_MAX_BITRATE)->setEnabled(enable);
    Combo(IDC_QUALITY)->setEnabled(enable);
}

}  // namespace sonvera
