/*
 * Exercises the per-format settings dialog: a format list that only switches pages, one page per
 * output format, and controls that store each change into the shared OutputSettings object
 * immediately. The dialog is built from settings() and the fixture's WMA component. Parameterised
 * suites cover the values shown on first run, stored values that match no item, and the check line
 * under each page. The check line appears only when the dialog is given a checking callback, as
 * OpenChecked does. Cancel, the close box and OK all save the settings file, so several tests
 * reread it through a fresh OutputSettings to confirm what reached disk.
 */
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>

#include "DialogTestSupport.h"
#include "components/ComponentError.h"
#include "components/WMAFile2.h"
#include "resources/ids.h"
#include "ui/CSettingDlg.h"
#include "ui/CSettingPage.h"
#include "ui/DialogTemplate.h"
#include "ui/Skin.h"

namespace sonvera::test {
namespace {

using namespace ids;

class SettingDialogTest : public DialogTest {
protected:
    // Builds the dialog without a checking callback, so its check line never shows. Showing it and
    // processing events settles page visibility before the assertions run.
    std::unique_ptr<CSettingDlg> Open() {
        auto dialog = std::make_unique<CSettingDlg>(settings(), components.wmaFile.get());
        dialog->show();
        QApplication::processEvents();
        return dialog;
    }
    // Page index is the position in the format list: 0 MP3, 1 WMA, 2 WAV, 3 OGG, 4 MP2, 5 FLAC, 6
    // OPUS, 7 M4A, as ItemListsAreTheFixedOnes lists them.
    static QWidget *Page(const CSettingDlg &dialog, int format) { return dialog.page(format); }

    // The dialog as the main window opens it: the line below the page asks the real writer.
    std::unique_ptr<CSettingDlg> OpenChecked() {
        // The callback captures this and reads settings() each time it runs, so every check sees
        // the values the controls have just stored. It also asks the fixture's writer and LAME
        // encoder components.
        auto dialog = std::make_unique<CSettingDlg>(settings(), components.wmaFile.get(), [this](OutputFormat f) {
            return CheckFormat(f, settings(), *components.writer.get(), *components.lameEnc.get());
        });
        dialog->show();
        QApplication::processEvents();
        return dialog;
    }
    // The line below the page: its text while it is shown, "" while hidden.
    static std::string CheckLine(const CSettingDlg &dialog) {
        const QLabel *line = dialog.formatCheckLine();
        // A hidden line and a shown empty line both return "", so tests compare against "" to mean
        // that no line is shown.
        return line->isVisible() ? line->text().toStdString() : std::string();
    }
};

// What a control of a page shows when the dialog opens with the first-run settings.
struct ShownCase {
    const char *name;
    int format;
    int control;
    const char *text;
    bool enabled;
};

// Lets gtest print a failing case by its name instead of its raw bytes. The same holds for the
// other PrintTo overloads.
void PrintTo(const ShownCase &c, std::ostream *os) { *os << c.name; }

class DefaultPagesTest : public SettingDialogTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(DefaultPagesTest, ShowsTheFirstRunValues) {
    const ShownCase &c = GetParam();
    auto dialog = Open();
    QComboBox *combo = Combo(Page(*dialog, c.format), c.control);
    ASSERT_TRUE(combo);
    EXPECT_EQ(Shown(combo), c.text);
    EXPECT_EQ(combo->isEnabled(), c.enabled);
}

// The name lambda turns each case's name into the test name suffix, so names must be unique and
// made only of letters, digits and underscores. The disabled lists on MP3, OGG and M4A depend on
// the VBR and quality switches, which start off.
INSTANTIATE_TEST_SUITE_P(Pages, DefaultPagesTest,
                         ::testing::Values(ShownCase{"Mp3Frequency", 0, IDC_FREQUENCY, "44100", true},
                                           ShownCase{"Mp3ChannelMode", 0, IDC_MP3_CHANNEL_MODE, "Joint Stereo", true},
                                           ShownCase{"Mp3Bitrate", 0, IDC_BITRATE, "128", true},
                                           ShownCase{"Mp3MaxBitrate", 0, IDC_MAX_BITRATE, "192", false},
                                           ShownCase{"Mp3Quality", 0, IDC_QUALITY, "7", false},
                                           ShownCase{"WavFrequency", 2, IDC_FREQUENCY, "44100", true},
                                           ShownCase{"WavBits", 2, IDC_BITS_PER_SAMPLE, "16", true},
                                           ShownCase{"WavFormat", 2, IDC_WAV_FORMAT, "PCM", true},
                                           ShownCase{"OggFrequency", 3, IDC_FREQUENCY, "44100", true},
                                           ShownCase{"OggNominal", 3, IDC_OGG_NOMINAL_BITRATE, "128 kbps", true},
                                           ShownCase{"OggMin", 3, IDC_MIN_BITRATE, "128 kbps", false},
                                           ShownCase{"OggMax", 3, IDC_MAX_BITRATE, "192 kbps", false},
                                           ShownCase{"OggQuality", 3, IDC_QUALITY, "500", false},
                                           ShownCase{"Mp2Frequency", 4, IDC_FREQUENCY, "44100", true},
                                           ShownCase{"Mp2Bitrate", 4, IDC_BITRATE, "128", true},
                                           ShownCase{"FlacFrequency", 5, IDC_FREQUENCY, "44100", true},
                                           ShownCase{"FlacBits", 5, IDC_BITS_PER_SAMPLE, "16", true},
                                           ShownCase{"FlacCompression", 5, IDC_COMPRESSION_LEVEL, "5", true},
                                           ShownCase{"OpusBitrate", 6, IDC_BITRATE, "128", true},
                                           ShownCase{"OpusMode", 6, IDC_OPUS_MODE, "VBR", true},
                                           ShownCase{"OpusComplexity", 6, IDC_COMPLEXITY, "10 (best)", true},
                                           ShownCase{"M4aBitrate", 7, IDC_BITRATE, "128", true},
                                           ShownCase{"M4aQuality", 7, IDC_QUALITY, "5", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SettingDialogTest, OpensOnTheMp3PageWithEverySwitchAndChannelShown) {
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Setting");
    EXPECT_EQ(Shown(Combo(dialog.get(), IDC_SETTING_FORMAT)), "MP3");
    EXPECT_EQ(dialog->shownPage(), 0);
    EXPECT_FALSE(Button(Page(*dialog, 0), IDC_MP3_VBR_ENABLED)->isChecked());
    // Pages 2 through 7 each have mono and stereo radios, and first-run settings check stereo on
    // all of them. MP3 uses a channel-mode list instead, and WMA uses profiles.
    for (int format : {2, 3, 4, 5, 6, 7}) {
        EXPECT_FALSE(Button(Page(*dialog, format), IDC_MONO)->isChecked()) << format;
        EXPECT_TRUE(Button(Page(*dialog, format), IDC_STEREO)->isChecked()) << format;
    }
    EXPECT_FALSE(Button(Page(*dialog, 3), IDC_OGG_VBR_ENABLED)->isChecked());
    EXPECT_FALSE(Button(Page(*dialog, 3), IDC_OGG_QUALITY_ENABLED)->isChecked());
    auto *profiles = Control<QListWidget>(Page(*dialog, 1), IDC_WMA_PROFILES);
    EXPECT_EQ(profiles->count(), components.wmaFile->GetProfileCount());
    // The profile list holds as many rows as the WMA component reports. The first-run profile
    // selects row 38.
    EXPECT_EQ(profiles->currentRow(), 38);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SettingDialogTest, TheFormatListOnlyChoosesThePage) {
    settings().OutputFormatIndex = 2;
    auto dialog = Open();
    EXPECT_EQ(dialog->shownPage(), 2);
    Pick(Combo(dialog.get(), IDC_SETTING_FORMAT), "OGG");
    EXPECT_EQ(dialog->shownPage(), 3);
    EXPECT_TRUE(Page(*dialog, 3)->isVisible());
    for (int other : {0, 1, 2, 4}) EXPECT_FALSE(Page(*dialog, other)->isVisible()) << other;
    // Picking OGG changes only the visible page. OutputFormatIndex keeps the 2 that was stored
    // before opening.
    EXPECT_EQ(settings().OutputFormatIndex, 2);
}

// kOutputFormatCount is one past the last format, so the list selects nothing (-1) and the dialog
// falls back to page 0.
TEST_F(SettingDialogTest, AFormatOutsideTheListOpensTheMp3PageWithNothingSelected) {
    settings().OutputFormatIndex = kOutputFormatCount;
    auto dialog = Open();
    EXPECT_EQ(Combo(dialog.get(), IDC_SETTING_FORMAT)->currentIndex(), -1);
    EXPECT_EQ(dialog->shownPage(), 0);
}

TEST_F(SettingDialogTest, PagesFillTheAreaOfThePlaceholderGrownByTwoPixels) {
    auto dialog = Open();
    QWidget *placeholder = Control(dialog.get(), IDC_PAGE_AREA);
    EXPECT_FALSE(placeholder->isVisible());
    // QRect::adjusted(-2, -2, 2, 2) moves each edge out by two pixels. For example, a placeholder
    // at (10, 10) sized 100x50 gives a page at (8, 8) sized 104x54.
    for (int format = 0; format < kOutputFormatCount; ++format)
        EXPECT_EQ(Page(*dialog, format)->geometry(), placeholder->geometry().adjusted(-2, -2, 2, 2)) << format;
}

// A stored value that matches no item: what the page shows, while the field keeps its value.
struct UnmatchedCase {
    const char *name;
    // A pointer to an int member of OutputSettings, so one test body can set and reread any field.
    int OutputSettings::*field;
    int stored;
    int format;
    int control;
    const char *shown;  // "" for no selection
};

void PrintTo(const UnmatchedCase &c, std::ostream *os) { *os << c.name; }

class UnmatchedValueTest : public SettingDialogTest, public ::testing::WithParamInterface<UnmatchedCase> {};

TEST_P(UnmatchedValueTest, ShowsTheFallbackAndKeepsTheStoredValue) {
    const UnmatchedCase &c = GetParam();
    // The field is set before Open because each page reads its values during construction.
    settings().*c.field = c.stored;
    auto dialog = Open();
    EXPECT_EQ(Shown(Combo(Page(*dialog, c.format), c.control)), c.shown);
    // Rejecting the dialog triggers its save path, so the equality below shows that displaying a
    // fallback item never writes it into the field.
    dialog->reject();
    EXPECT_EQ(settings().*c.field, c.stored);
}

// Each control has its own fallback for an unmatched value: some show a fixed item, while quality,
// channel mode and WAV format show nothing.
INSTANTIATE_TEST_SUITE_P(
    Pages, UnmatchedValueTest,
    ::testing::Values(UnmatchedCase{"Mp3Frequency", &OutputSettings::Mp3Frequency, 12345, 0, IDC_FREQUENCY, "32000"},
                      UnmatchedCase{"Mp3Bitrate", &OutputSettings::Mp3Bitrate, 100, 0, IDC_BITRATE, "128"},
                      UnmatchedCase{"Mp3MaxBitrate", &OutputSettings::Mp3MaxBitrate, 100, 0, IDC_MAX_BITRATE, "192"},
                      UnmatchedCase{"Mp3Quality", &OutputSettings::Mp3Quality, 12, 0, IDC_QUALITY, ""},
                      UnmatchedCase{"Mp3ChannelMode", &OutputSettings::Mp3Channels, 5, 0, IDC_MP3_CHANNEL_MODE, ""},
                      UnmatchedCase{"WavFrequency", &OutputSettings::WavFrequency, 0, 2, IDC_FREQUENCY, "32000"},
                      UnmatchedCase{"WavBits", &OutputSettings::WavBitsPerSample, 12, 2, IDC_BITS_PER_SAMPLE, "24"},
                      UnmatchedCase{"WavFormat", &OutputSettings::WavFormat, 4, 2, IDC_WAV_FORMAT, ""},
                      UnmatchedCase{"OggNominal", &OutputSettings::OggNormalBitrate, 100, 3, IDC_OGG_NOMINAL_BITRATE,
                                    "128 kbps"},
                      UnmatchedCase{"OggMin", &OutputSettings::OggMinBitrate, 100, 3, IDC_MIN_BITRATE, "128 kbps"},
                      UnmatchedCase{"OggMax", &OutputSettings::OggMaxBitrate, 100, 3, IDC_MAX_BITRATE, "192 kbps"},
                      UnmatchedCase{"OggQuality", &OutputSettings::OggQuality, 550, 3, IDC_QUALITY, ""},
                      UnmatchedCase{"Mp2Frequency", &OutputSettings::Mp2Frequency, 44000, 4, IDC_FREQUENCY, "32000"},
                      UnmatchedCase{"Mp2Bitrate", &OutputSettings::Mp2Bitrate, 0, 4, IDC_BITRATE, "128"}),
    [](const auto &info) { return std::string(info.param.name); });

// A WavChannels value of 1 checks mono, but 6 matches neither radio. After reject, the 6 is still
// stored unchanged.
TEST_F(SettingDialogTest, ChannelCountsOtherThanOneOrTwoCheckNeitherRadioButton) {
    settings().WavChannels = 1;
    settings().OggChannels = 6;
    auto dialog = Open();
    EXPECT_TRUE(Button(Page(*dialog, 2), IDC_MONO)->isChecked());
    EXPECT_FALSE(Button(Page(*dialog, 3), IDC_MONO)->isChecked());
    EXPECT_FALSE(Button(Page(*dialog, 3), IDC_STEREO)->isChecked());
    dialog->reject();
    EXPECT_EQ(settings().OggChannels, 6);
}

// A profile index past the end of the list leaves the list with no current row rather than
// clamping it.
TEST_F(SettingDialogTest, AWmaProfileBeyondTheListSelectsNone) {
    settings().WmaProfileIndex = components.wmaFile->GetProfileCount() + 1;
    auto dialog = Open();
    EXPECT_EQ(Control<QListWidget>(Page(*dialog, 1), IDC_WMA_PROFILES)->currentRow(), -1);
}

// Every kind of control stores its change into the settings at once.
TEST_F(SettingDialogTest, EveryChangeIsStoredAtOnce) {
    auto dialog = Open();
    QWidget *mp3 = Page(*dialog, 0);
    Pick(Combo(mp3, IDC_FREQUENCY), "22050");
    EXPECT_EQ(settings().Mp3Frequency, 22050);
    Pick(Combo(mp3, IDC_MP3_CHANNEL_MODE), "Dual Channel");
    // The stored value is the item's position: "Dual Channel" is the fifth of five channel modes,
    // so index 4.
    EXPECT_EQ(settings().Mp3Channels, 4);
    Pick(Combo(mp3, IDC_BITRATE), "320");
    EXPECT_EQ(settings().Mp3Bitrate, 320);

    // Rows count from 0 but the stored profile index counts from 1, so row 4 stores 5.
    Control<QListWidget>(Page(*dialog, 1), IDC_WMA_PROFILES)->setCurrentRow(4);
    EXPECT_EQ(settings().WmaProfileIndex, 5);

    QWidget *wav = Page(*dialog, 2);
    Click(Button(wav, IDC_MONO));
    EXPECT_EQ(settings().WavChannels, 1);
    Pick(Combo(wav, IDC_BITS_PER_SAMPLE), "24");
    EXPECT_EQ(settings().WavBitsPerSample, 24);
    Pick(Combo(wav, IDC_WAV_FORMAT), "ADPCM");
    // "ADPCM" is at position 3 in "PCM,GSM,DSP,ADPCM", and that position is what gets stored.
    EXPECT_EQ(settings().WavFormat, 3);

    QWidget *ogg = Page(*dialog, 3);
    Pick(Combo(ogg, IDC_OGG_NOMINAL_BITRATE), "96 kbps");
    EXPECT_EQ(settings().OggNormalBitrate, 96);
    // The quality list starts disabled (see the defaults), so the switch is turned on before a
    // quality is picked.
    Click(Button(ogg, IDC_OGG_QUALITY_ENABLED));
    Pick(Combo(ogg, IDC_QUALITY), "1000");
    EXPECT_EQ(settings().OggQuality, 1000);

    QWidget *mp2 = Page(*dialog, 4);
    Pick(Combo(mp2, IDC_FREQUENCY), "48000");
    Click(Button(mp2, IDC_MONO));
    Click(Button(mp2, IDC_STEREO));
    EXPECT_EQ(settings().Mp2Frequency, 48000);
    // Clicking mono and then stereo leaves the last click, 2, in Mp2Channels.
    EXPECT_EQ(settings().Mp2Channels, 2);
}

TEST_F(SettingDialogTest, Mp3VbrSwitchesTheMaximumAndQualityLists) {
    auto dialog = Open();
    QWidget *mp3 = Page(*dialog, 0);
    Click(Button(mp3, IDC_MP3_VBR_ENABLED));
    EXPECT_EQ(settings().Mp3VbrEnabled, 1);
    EXPECT_TRUE(Button(mp3, IDC_MP3_VBR_ENABLED)->isChecked());
    EXPECT_TRUE(Combo(mp3, IDC_MAX_BITRATE)->isEnabled());
    EXPECT_TRUE(Combo(mp3, IDC_QUALITY)->isEnabled());
    Click(Button(mp3, IDC_MP3_VBR_ENABLED));
    EXPECT_EQ(settings().Mp3VbrEnabled, 0);
    EXPECT_FALSE(Combo(mp3, IDC_MAX_BITRATE)->isEnabled());
    EXPECT_FALSE(Combo(mp3, IDC_QUALITY)->isEnabled());
    // Turning VBR off only disables the two lists; their stored values stay at 192 and 7.
    EXPECT_EQ(settings().Mp3MaxBitrate, 192);
    EXPECT_EQ(settings().Mp3Quality, 7);
}

// Any nonzero stored value reads as checked. One click stores 0 rather than some value derived
// from 5.
TEST_F(SettingDialogTest, AnOddStoredVbrStateShowsCheckedAndTheClickTurnsItOff) {
    settings().Mp3VbrEnabled = 5;
    auto dialog = Open();
    QWidget *mp3 = Page(*dialog, 0);
    EXPECT_TRUE(Button(mp3, IDC_MP3_VBR_ENABLED)->isChecked());
    EXPECT_TRUE(Combo(mp3, IDC_QUALITY)->isEnabled());
    Click(Button(mp3, IDC_MP3_VBR_ENABLED));
    EXPECT_EQ(settings().Mp3VbrEnabled, 0);
    EXPECT_FALSE(Button(mp3, IDC_MP3_VBR_ENABLED)->isChecked());
}

TEST_F(SettingDialogTest, OggQualityAndVbrGreyEachOtherOut) {
    auto dialog = Open();
    QWidget *ogg = Page(*dialog, 3);
    QAbstractButton *vbr = Button(ogg, IDC_OGG_VBR_ENABLED);
    QAbstractButton *quality = Button(ogg, IDC_OGG_QUALITY_ENABLED);

    Click(quality);
    EXPECT_EQ(settings().OggQualityEnabled, 1);
    EXPECT_TRUE(Combo(ogg, IDC_QUALITY)->isEnabled());
    // Enabling quality mode disables and unchecks the VBR switch. Turning quality off enables VBR
    // again.
    EXPECT_FALSE(vbr->isEnabled());
    EXPECT_FALSE(vbr->isChecked());
    Click(quality);
    EXPECT_EQ(settings().OggQualityEnabled, 0);
    EXPECT_FALSE(Combo(ogg, IDC_QUALITY)->isEnabled());
    EXPECT_TRUE(vbr->isEnabled());

    Click(vbr);
    EXPECT_EQ(settings().OggVbrEnabled, 1);
    EXPECT_TRUE(Combo(ogg, IDC_MIN_BITRATE)->isEnabled());
    EXPECT_TRUE(Combo(ogg, IDC_MAX_BITRATE)->isEnabled());
    // With VBR on, the quality switch is disabled but the nominal bitrate list stays usable
    // alongside the min and max lists.
    EXPECT_FALSE(quality->isEnabled());
    EXPECT_EQ(settings().OggQualityEnabled, 0);
    EXPECT_TRUE(Combo(ogg, IDC_OGG_NOMINAL_BITRATE)->isEnabled());
}

// When both switches are stored on, neither one disables the other on opening. Every list they
// control also starts enabled.
TEST_F(SettingDialogTest, OggWithBothModesOnOpensWithEverythingUsable) {
    settings().OggVbrEnabled = 1;
    settings().OggQualityEnabled = 1;
    auto dialog = Open();
    QWidget *ogg = Page(*dialog, 3);
    for (int id : {IDC_OGG_VBR_ENABLED, IDC_OGG_QUALITY_ENABLED}) {
        EXPECT_TRUE(Button(ogg, id)->isChecked()) << id;
        EXPECT_TRUE(Button(ogg, id)->isEnabled()) << id;
    }
    for (int id : {IDC_MIN_BITRATE, IDC_MAX_BITRATE, IDC_QUALITY}) EXPECT_TRUE(Combo(ogg, id)->isEnabled()) << id;
}

TEST_F(SettingDialogTest, CancelKeepsWhatThePagesChangedAndSavesIt) {
    auto dialog = Open();
    Pick(Combo(dialog.get(), IDC_SETTING_FORMAT), "OGG");
    Pick(Combo(Page(*dialog, 3), IDC_OGG_NOMINAL_BITRATE), "256 kbps");
    Click(Button(dialog.get(), IDCANCEL));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(settings().OggNormalBitrate, 256);
    // Cancel saves the page's change, but the format picked in the list is not stored, so the
    // saved format stays 0.
    EXPECT_EQ(settings().OutputFormatIndex, 0);

    // A separate OutputSettings loaded from the same path proves that the values reached the file,
    // not just the shared object.
    OutputSettings reread;
    reread.SetFilePath(SettingsFile());
    reread.Load();
    EXPECT_EQ(reread.OggNormalBitrate, 256);
    EXPECT_EQ(reread.OutputFormatIndex, 0);
}

TEST_F(SettingDialogTest, TheOpusPageStoresWhatIsChosenAndItsLineMarksWhatTheEncoderRefuses) {
    settings().OutputFormatIndex = static_cast<int>(OutputFormat::Opus);
    auto dialog = OpenChecked();
    QWidget *opus = Page(*dialog, static_cast<int>(OutputFormat::Opus));
    EXPECT_TRUE(opus->isVisible());
    EXPECT_EQ(CheckLine(*dialog), "");
    Pick(Combo(opus, IDC_BITRATE), "320");
    EXPECT_EQ(CheckLine(*dialog), "");
    Click(Button(opus, IDC_MONO));
    // A bitrate of 320 is accepted in stereo. Switching to mono makes the checker refuse it, so
    // the line follows radio buttons as well as lists.
    EXPECT_EQ(CheckLine(*dialog), "These settings cannot be converted: Opus takes at most 256 kbps in mono.");
    Pick(Combo(opus, IDC_BITRATE), "256");
    EXPECT_EQ(CheckLine(*dialog), "");
    Pick(Combo(opus, IDC_OPUS_MODE), "CBR");
    Pick(Combo(opus, IDC_COMPLEXITY), "0 (fastest)");
    Click(Button(dialog.get(), IDOK));

    OutputSettings reread;
    reread.SetFilePath(SettingsFile());
    reread.Load();
    EXPECT_EQ(reread.OpusBitrate, 256);
    EXPECT_EQ(reread.OpusChannels, 1);
    // The stored Opus mode is the item's position in "VBR,Constrained VBR,CBR", so CBR gives 2. "0
    // (fastest)" stores 0.
    EXPECT_EQ(reread.OpusMode, 2);
    EXPECT_EQ(reread.OpusComplexity, 0);
}

TEST_F(SettingDialogTest, TheM4aQualitySwitchChoosesBetweenBitrateAndQualityAndTheLineMarksRatesAacLacks) {
    settings().OutputFormatIndex = static_cast<int>(OutputFormat::M4a);
    auto dialog = OpenChecked();
    QWidget *m4a = Page(*dialog, static_cast<int>(OutputFormat::M4a));
    EXPECT_EQ(CheckLine(*dialog), "");
    Pick(Combo(m4a, IDC_FREQUENCY), "88000");
    EXPECT_EQ(CheckLine(*dialog), "These settings cannot be converted: AAC has no 88000 Hz sample rate.");
    Pick(Combo(m4a, IDC_FREQUENCY), "48000");
    Click(Button(m4a, IDC_M4A_QUALITY_ENABLED));
    EXPECT_TRUE(Combo(m4a, IDC_QUALITY)->isEnabled());
    // The quality switch enables the quality list and disables the bitrate list, so exactly one of
    // the two applies.
    EXPECT_FALSE(Combo(m4a, IDC_BITRATE)->isEnabled());
    Pick(Combo(m4a, IDC_QUALITY), "10 (best)");
    Click(Button(dialog.get(), IDOK));

    OutputSettings reread;
    reread.SetFilePath(SettingsFile());
    reread.Load();
    EXPECT_EQ(reread.M4aFrequency, 48000);
    EXPECT_EQ(reread.M4aQualityEnabled, 1);
    EXPECT_EQ(reread.M4aQuality, 10);
}

// A page of a later format, from the stored values through the controls to the file.
TEST_F(SettingDialogTest, TheFlacPageShowsWhatIsStoredAndSavesWhatIsChosen) {
    settings().FlacFrequency = 96000;
    settings().FlacChannels = 1;
    settings().FlacBitsPerSample = 24;
    settings().FlacCompression = 8;
    settings().OutputFormatIndex = static_cast<int>(OutputFormat::Flac);
    auto dialog = Open();
    EXPECT_EQ(Shown(Combo(dialog.get(), IDC_SETTING_FORMAT)), "FLAC");
    QWidget *flac = Page(*dialog, static_cast<int>(OutputFormat::Flac));
    EXPECT_TRUE(flac->isVisible());
    EXPECT_EQ(Shown(Combo(flac, IDC_FREQUENCY)), "96000");
    EXPECT_TRUE(Button(flac, IDC_MONO)->isChecked());
    EXPECT_EQ(Shown(Combo(flac, IDC_BITS_PER_SAMPLE)), "24");
    // Stored compression level 8 is shown by the item text "8 (smallest)". The item's label need
    // not be the bare number.
    EXPECT_EQ(Shown(Combo(flac, IDC_COMPRESSION_LEVEL)), "8 (smallest)");

    Pick(Combo(flac, IDC_FREQUENCY), "48000");
    Click(Button(flac, IDC_STEREO));
    Pick(Combo(flac, IDC_BITS_PER_SAMPLE), "16");
    Pick(Combo(flac, IDC_COMPRESSION_LEVEL), "0 (fastest)");
    Click(Button(dialog.get(), IDOK));

    OutputSettings reread;
    reread.SetFilePath(SettingsFile());
    reread.Load();
    EXPECT_EQ(reread.FlacFrequency, 48000);
    EXPECT_EQ(reread.FlacChannels, 2);
    EXPECT_EQ(reread.FlacBitsPerSample, 16);
    EXPECT_EQ(reread.FlacCompression, 0);
    // Besides the values, the saved file must contain a [flac] section.
    const std::string file = ReadBytes(SettingsFile());
    EXPECT_NE(file.find("[flac]"), std::string::npos) << file;
}

TEST_F(SettingDialogTest, JobsAtOnceOffersEveryCoreOrACountAndIsSaved) {
    settings().JobsAtOnce = 3;
    auto dialog = Open();
    // The spin box is found by an object name equal to its id number.
    auto *jobs = dialog->findChild<QSpinBox *>(QString::number(IDC_JOBS_AT_ONCE));
    ASSERT_NE(jobs, nullptr);
    EXPECT_EQ(jobs->value(), 3);
    // Setting the value 0 stores 0 immediately and is shown as "All cores" instead of a number.
    jobs->setValue(0);
    EXPECT_EQ(jobs->text(), QStringLiteral("All cores"));
    EXPECT_EQ(settings().JobsAtOnce, 0);
    jobs->setValue(2);
    Click(Button(dialog.get(), IDOK));
    OutputSettings reread;
    reread.SetFilePath(SettingsFile());
    reread.Load();
    EXPECT_EQ(reread.JobsAtOnce, 2);
}

TEST_F(SettingDialogTest, TheCheckBoxesBesideTheFormatShowTheirDefaultAndSaveAClick) {
    const struct {
        int id;
        int OutputSettings::*field;
        bool byDefault;
    } boxes[] = {{IDC_DITHER, &OutputSettings::Dither, true},
                 {IDC_REPLAYGAIN, &OutputSettings::ReplayGain, false},
                 {IDC_NORMALIZE, &OutputSettings::Normalize, false}};
    for (const auto &box : boxes) {
        SCOPED_TRACE(box.id);
        // Deleting the file and reloading restores first-run values before each box is checked, so
        // one box's saved click cannot affect the next.
        std::filesystem::remove(SettingsFile());
        settings().Load();
        auto dialog = Open();
        QAbstractButton *button = Button(dialog.get(), box.id);
        EXPECT_EQ(button->isChecked(), box.byDefault);
        Click(button);
        EXPECT_EQ(settings().*box.field, box.byDefault ? 0 : 1);
        Click(Button(dialog.get(), IDOK));
        OutputSettings reread;
        reread.SetFilePath(SettingsFile());
        reread.Load();
        EXPECT_EQ(reread.*box.field, box.byDefault ? 0 : 1);

        // A second dialog opened while the first still exists reads the saved and reloaded
        // settings, so it must show the box flipped.
        auto again = Open();
        EXPECT_EQ(Button(again.get(), box.id)->isChecked(), !box.byDefault) << "shows the saved choice";
    }
}

// Closing through close(), as the title bar's close box does, saves like OK and Cancel.
TEST_F(SettingDialogTest, TheCloseBoxSavesToo) {
    auto dialog = Open();
    Pick(Combo(Page(*dialog, 0), IDC_BITRATE), "64");
    dialog->close();
    OutputSettings reread;
    reread.SetFilePath(SettingsFile());
    reread.Load();
    EXPECT_EQ(reread.Mp3Bitrate, 64);
}

TEST_F(SettingDialogTest, EnterAndEscapeInsideAPageCloseNothing) {
    auto dialog = Open();
    QWidget *page = Page(*dialog, 0);
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        for (int id : {IDC_FREQUENCY, IDC_MP3_VBR_ENABLED}) {
            QWidget *control = Control(page, id);
            control->setFocus();
            // The key list holds ints, so each key is cast back to Qt::Key for QTest. Neither the
            // dialog nor the page may close for any of the keys.
            QTest::keyClick(control, static_cast<Qt::Key>(key));
            EXPECT_TRUE(dialog->isVisible()) << key << " on " << id;
            EXPECT_TRUE(page->isVisible()) << key << " on " << id;
        }
    }
    // Outside the pages the dialog keeps its usual keys.
    QTest::keyClick(Combo(dialog.get(), IDC_SETTING_FORMAT), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

// The skin must be initialised, loaded and given the dialog scheme before the dialog is built. The
// dialog is destroyed inside the inner block before skin::Exit runs.
TEST_F(SettingDialogTest, SkinnedPagesKeepTheDialogFont) {
    skin::Init();
    ASSERT_TRUE(skin::Load(IDR_SKIN));
    ASSERT_TRUE(skin::SetDialogScheme("Dialog"));
    {
        auto dialog = Open();
        // Each page is selected through the list and events are processed, so the page is shown
        // before its labels' fonts are read.
        for (int format = 0; format < kOutputFormatCount; ++format) {
            Combo(dialog.get(), IDC_SETTING_FORMAT)->setCurrentIndex(format);
            QApplication::processEvents();
            for (QLabel *label : Page(*dialog, format)->findChildren<QLabel *>())
                EXPECT_EQ(label->font().family(), DialogFont().family()) << label->text().toStdString();
        }
    }
    skin::Exit();
}

TEST_F(SettingDialogTest, TheOkButtonIsTheDefault) {
    auto dialog = Open();
    auto *ok = Control<QPushButton>(dialog.get(), IDOK);
    EXPECT_EQ(ok->text().toStdString(), "OK");
    EXPECT_TRUE(ok->isDefault());
    Click(ok);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(SettingDialogTest, ItemListsAreTheFixedOnes) {
    auto dialog = Open();
    // Joins a combo's item texts with commas so a whole list can be compared as one string.
    const auto texts = [](QComboBox *combo) {
        QStringList list;
        for (int i = 0; i < combo->count(); ++i) list << combo->itemText(i);
        return list.join(',').toStdString();
    };
    // The five classic formats keep their places; later ones follow.
    EXPECT_EQ(texts(Combo(dialog.get(), IDC_SETTING_FORMAT)), "MP3,WMA,WAV,OGG,MP2,FLAC,OPUS,M4A,AIFF,WAVPACK");
    EXPECT_EQ(texts(Combo(Page(*dialog, 0), IDC_FREQUENCY)),
              "8000,16000,24000,44100,11025,22050,32000,48000,88000,96000");
    EXPECT_EQ(texts(Combo(Page(*dialog, 0), IDC_MP3_CHANNEL_MODE)),
              "Mono,Stereo,Joint Stereo,Forced Join Stereo,Dual Channel");
    EXPECT_EQ(texts(Combo(Page(*dialog, 4), IDC_BITRATE)), "8,16,24,32,48,56,64,96,112,128,160,192,224,256,320");
    EXPECT_EQ(texts(Combo(Page(*dialog, 0), IDC_QUALITY)), "0,1,2,3,4,5,6,7,8,9");
    EXPECT_EQ(texts(Combo(Page(*dialog, 2), IDC_BITS_PER_SAMPLE)), "2,3,4,5,8,16,24,32");
    EXPECT_EQ(texts(Combo(Page(*dialog, 2), IDC_WAV_FORMAT)), "PCM,GSM,DSP,ADPCM");
    EXPECT_EQ(texts(Combo(Page(*dialog, 3), IDC_MIN_BITRATE)),
              "8 kbps,16 kbps,24 kbps,32 kbps,48 kbps,56 kbps,64 kbps,96 kbps,112 kbps,128 kbps,160 kbps,192 kbps,"
              "224 kbps,256 kbps,320 kbps");
    EXPECT_EQ(texts(Combo(Page(*dialog, 3), IDC_QUALITY)), "100,200,300,400,500,600,700,800,900,1000");
    EXPECT_EQ(texts(Combo(Page(*dialog, 5), IDC_BITS_PER_SAMPLE)), "16,24");
    EXPECT_EQ(texts(Combo(Page(*dialog, 5), IDC_COMPRESSION_LEVEL)), "0 (fastest),1,2,3,4,5,6,7,8 (smallest)");
    EXPECT_EQ(texts(Combo(Page(*dialog, 6), IDC_BITRATE)), "6,8,12,16,24,32,48,64,96,128,160,192,256,320,384,448,510");
    EXPECT_EQ(texts(Combo(Page(*dialog, 6), IDC_OPUS_MODE)), "VBR,Constrained VBR,CBR");
}

// Lists profiles until the third name, which fails.
class FailingProfiles : public RefCounted<WMAFile2> {
public:
    IUnknown *QueryInterface(const Guid &) override { return nullptr; }
    void Open(const std::string &) override {}
    void Close() override {}
    SampleBlock ReadBlock(std::int64_t) override { return {}; }
    std::int64_t Seek(std::int64_t, int) override { return 0; }
    int GetChannels() override { return 0; }
    int GetSampleRate() override { return 0; }
    std::int64_t GetLength() override { return 0; }
    std::int64_t GetDurationMs() override { return 0; }
    // Throws on index 3 and returns a generated name for any other index, so the listing depends
    // only on which indexes the dialog requests through SetProfileIndex.
    std::string GetProfileName() override {
        if (index_ == 3) throw ComponentError(hr::E_FAIL_, "WMAFile2", "profile list unreadable");
        return "profile " + std::to_string(index_);
    }
    void SetProfileIndex(int index) override { index_ = index; }
    // Reports ten profiles, although names fail partway through the listing.
    int GetProfileCount() override { return 10; }

private:
    int index_ = 0;
};

// The failure is reported during construction, without showing the dialog. Exactly one message is
// expected, and it carries the component's text.
TEST_F(SettingDialogTest, AFailingProfileListIsReportedAndTheDialogStaysUsable) {
    settings().WmaProfileIndex = 2;
    auto wma = ComPtr<WMAFile2>::adopt(new FailingProfiles);
    CSettingDlg dialog(settings(), wma.get());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find("profile list unreadable"), std::string::npos);
    auto *profiles = Control<QListWidget>(dialog.page(1), IDC_WMA_PROFILES);
    // Only the two names read before the failure are listed. Stored index 2 selects row 1, and
    // clicking row 0 stores 1, keeping the one-based offset.
    EXPECT_EQ(profiles->count(), 2);
    EXPECT_EQ(profiles->currentRow(), 1);
    profiles->setCurrentRow(0);
    EXPECT_EQ(settings().WmaProfileIndex, 1);
}

// A choice on a page that the writer refuses or changes shows a line below
// the page at once; choosing back hides it.
struct CheckLineCase {
    const char *name;
    int format;
    int control;
    const char *chosen;
    const char *back;
    // The expected start of the line. A case passes when the shown line begins with it, because
    // rfind(prefix, 0) returns 0 only for a leading match.
    std::string lineStart;
};

void PrintTo(const CheckLineCase &c, std::ostream *os) { *os << c.name; }

class CheckLineTest : public SettingDialogTest, public ::testing::WithParamInterface<CheckLineCase> {};

TEST_P(CheckLineTest, AppearsWhenChosenAndGoesWhenChosenBack) {
    const CheckLineCase &c = GetParam();
    settings().OggNormalBitrate = 320;  // fine at 44100 Hz, not at 8000 Hz
    auto dialog = OpenChecked();
    // Picking the format by its name from kOutputFormats shows the case's page, and the line must
    // be empty before any choice is made.
    Pick(Combo(dialog.get(), IDC_SETTING_FORMAT), kOutputFormats.at(static_cast<std::size_t>(c.format)).name);
    EXPECT_EQ(CheckLine(*dialog), "");

    Pick(Combo(Page(*dialog, c.format), c.control), c.chosen);
    const std::string line = CheckLine(*dialog);
    EXPECT_EQ(line.rfind(c.lineStart, 0), 0u) << line;

    // Choosing a value the checker accepts must hide the line again, not just change its text.
    Pick(Combo(Page(*dialog, c.format), c.control), c.back);
    EXPECT_EQ(CheckLine(*dialog), "");
}

// The WAV cases show that the line also reports settings the writer changes rather than refuses,
// starting with what the output will be.
INSTANTIATE_TEST_SUITE_P(
    Choices, CheckLineTest,
    ::testing::Values(
        CheckLineCase{"OggAt8000", 3, IDC_FREQUENCY, "8000", "44100",
                      "These settings cannot be converted: Vorbis cannot encode 8000 Hz stereo at 320 kbps"},
        CheckLineCase{"Mp2At96000", 4, IDC_FREQUENCY, "96000", "44100",
                      "These settings cannot be converted: MP2 has no 96000 Hz sample rate"},
        CheckLineCase{"Mp3At88000", 0, IDC_FREQUENCY, "88000", "44100",
                      "These settings cannot be converted: MP3 has no 88000 Hz sample rate."},
        CheckLineCase{"WavThreeBits", 2, IDC_BITS_PER_SAMPLE, "3", "16",
                      "The output will be 8000 Hz, Mono, 3 bit G.726 ADPCM: G.726 is 8000 Hz mono only."},
        CheckLineCase{"WavGsm", 2, IDC_WAV_FORMAT, "GSM", "PCM",
                      "The output will be 8000 Hz, Mono, GSM 6.10: GSM 6.10 is 8000 Hz mono only."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SettingDialogTest, TheCheckLineFollowsThePageShownAndTheSwitchesAndRadioButtons) {
    settings().OggFrequency = 8000;
    settings().OggNormalBitrate = 320;
    settings().OutputFormatIndex = 3;
    auto dialog = OpenChecked();
    // An Ogg at 8000 Hz with 320 kbps is stored as refused, so the line shows as soon as the page
    // opens.
    EXPECT_NE(CheckLine(*dialog), "") << "a refused format's page says so as it opens";

    Pick(Combo(dialog.get(), IDC_SETTING_FORMAT), "MP3");
    EXPECT_EQ(CheckLine(*dialog), "");
    Pick(Combo(dialog.get(), IDC_SETTING_FORMAT), "OGG");
    EXPECT_NE(CheckLine(*dialog), "");
    // Quality mode has no nominal bitrate to refuse.
    Click(Button(Page(*dialog, 3), IDC_OGG_QUALITY_ENABLED));
    EXPECT_EQ(CheckLine(*dialog), "");

    // On MP2, 320 kbps is accepted in stereo and refused in mono, and the line follows each radio
    // click.
    Pick(Combo(dialog.get(), IDC_SETTING_FORMAT), "MP2");
    Pick(Combo(Page(*dialog, 4), IDC_BITRATE), "320");
    EXPECT_EQ(CheckLine(*dialog), "");
    Click(Button(Page(*dialog, 4), IDC_MONO));
    EXPECT_EQ(CheckLine(*dialog).rfind(
                  "These settings cannot be converted: MPEG-1 Layer II does not allow 320 kbps in mono", 0),
              0u);
    Click(Button(Page(*dialog, 4), IDC_STEREO));
    EXPECT_EQ(CheckLine(*dialog), "");
}

// Open passes no checking callback, so even a stored MP2 at 96000 Hz, which Mp2At96000 shows being
// refused, produces no line.
TEST_F(SettingDialogTest, WithoutAWriterToAskThereIsNoCheckLine) {
    settings().Mp2Frequency = 96000;
    settings().OutputFormatIndex = 4;
    auto dialog = Open();
    EXPECT_EQ(CheckLine(*dialog), "");
}

}  // namespace
}  // namespace sonvera::test
