/*
 * Builds the MP2 settings page from the kTemplate158 controls. It fills the frequency and bitrate
 * lists from the shared item tables, shows the stored values (or the shared fallbacks) and the
 * channel choice, then attaches handlers that write list changes back as numbers.
 */
#include "CMp2SettingPage.h"

#include "resources/ids.h"

namespace sonvera {

using namespace ids;
using K = DialogControlKind;

namespace {

constexpr DialogControl kTemplate158[] = {
    {0, K::StaticText, "Frequency(Hz):", 8, 8, 62, 8},
    {IDC_FREQUENCY, K::DropDownList, nullptr, 74, 6, 80, 100},
    {0, K::StaticText, "Channels:", 8, 26, 62, 8},
    {IDC_MONO, K::RadioFirst, "Mono", 74, 25, 40, 10},
    {IDC_STEREO, K::Radio, "Stereo", 118, 25, 40, 10},
    {0, K::StaticText, "Bitrate(kbs):", 8, 44, 62, 8},
    {IDC_BITRATE, K::DropDownList, nullptr, 74, 42, 80, 100},
};

}  // namespace

CMp2SettingPage::CMp2SettingPage(OutputSettings &s, QWidget *parent) : CSettingPage(s, parent) {
    setObjectName(QString::number(IDD_MP2_PAGE));
    Build(kTemplate158);
    Fill(IDC_FREQUENCY, items::kFrequencies);
    Fill(IDC_BITRATE, items::kBitrates);

    SelectValue(IDC_FREQUENCY, s.Mp2Frequency, fallback::kFrequency);
    SelectValue(IDC_BITRATE, s.Mp2Bitrate, fallback::kBitrate);
    BindChannels(s.Mp2Channels);

    // These come after the selections above, so the selections made while opening happen first.
    StoreNumberOnChange(IDC_FREQUENCY, s.Mp2Frequency);
    StoreNumberOnChange(IDC_BITRATE, s.Mp2Bitrate);
}

}  // namespace sonvera
