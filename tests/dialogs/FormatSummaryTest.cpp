/*
 * Tests the one-line summaries of every output format's settings, first as ComposeFormatSummary
 * returns them and then as the main window's format selector lists them. The expected texts follow
 * kOutputFormats order: MP3, WMA, WAV, OGG, MP2 and so on. RefusingWmaWriter wraps the real writer
 * and throws from SetWmaProfile, to show that a failing format keeps its place with only its name
 * and an error. FormatSelectorTest saves the test's settings before it builds the window, then
 * drives the modal settings dialog from a zero-delay timer that fires inside the dialog's own
 * event loop.
 */
#include <QTimer>

#include "DialogTestSupport.h"
#include "components/ComponentError.h"
#include "resources/ids.h"
#include "settings/FormatSummary.h"
#include "ui/CConverterDlg.h"
#include "ui/CSettingDlg.h"
#include "ui/CSettingPage.h"

namespace sonvera::test {
namespace {

using namespace ids;

class FormatSummaryTest : public DialogTest {
protected:
    // Each summary item has a text and an error; a nonempty error here fails the test.
    std::vector<std::string> texts() {
        std::vector<std::string> texts;
        for (const auto &item : ComposeFormatSummary(settings(), *components.writer.get(), *components.lameEnc.get())) {
            EXPECT_TRUE(item.error.empty()) << item.text << ": " << item.error;
            texts.push_back(item.text);
        }
        return texts;
    }
};

// The summaries of a first run's settings.
const std::vector<std::string> kFirstRunItems = {"MP3 [ 44100 Hz, Joint Stereo, 128 kbps CBR ]",
                                                 "WMA [ 128 kbps, 44 kHz, stereo (CBR) ]",
                                                 "WAV [ 44100 Hz, Stereo, 16 bit PCM ]",
                                                 "OGG [ 44100 Hz, Stereo, 128 kbps nominal ]",
                                                 "MP2 [ 44100 Hz, Stereo, 128 kbps ]",
                                                 "FLAC [ 44100 Hz, Stereo, 16 bit, compression level 5 ]",
                                                 "OPUS [ 48000 Hz, Stereo, 128 kbps VBR, complexity 10 ]",
                                                 "M4A [ 44100 Hz, Stereo, 128 kbps ]",
                                                 "AIFF [ 44100 Hz, Stereo, 16 bit PCM ]",
                                                 "WAVPACK [ 44100 Hz, Stereo, 16 bit, compression level 1 ]"};

TEST_F(FormatSummaryTest, OneItemPerFormatEachWithItsFormatsParameters) {
    EXPECT_EQ(texts(), kFirstRunItems);
    settings().Mp3VbrEnabled = 1;
    // WAV format 1 is summarized as GSM 6.10, whose note says it is 8000 Hz mono only.
    settings().WavFormat = 1;
    settings().OggQualityEnabled = 1;
    EXPECT_EQ(
        texts(),
        (std::vector<std::string>{
            "MP3 [ 44100 Hz, Joint Stereo, VBR quality 7, max 192 kbps ]", "WMA [ 128 kbps, 44 kHz, stereo (CBR) ]",
            "WAV [ 8000 Hz, Mono, GSM 6.10 \u2014 note: GSM 6.10 is 8000 Hz mono only ]",
            "OGG [ 44100 Hz, Stereo, quality 5 ]", "MP2 [ 44100 Hz, Stereo, 128 kbps ]",
            "FLAC [ 44100 Hz, Stereo, 16 bit, compression level 5 ]",
            "OPUS [ 48000 Hz, Stereo, 128 kbps VBR, complexity 10 ]", "M4A [ 44100 Hz, Stereo, 128 kbps ]",
            "AIFF [ 44100 Hz, Stereo, 16 bit PCM ]", "WAVPACK [ 44100 Hz, Stereo, 16 bit, compression level 1 ]"}));
}

TEST_F(FormatSummaryTest, DescriptionsFollowTheParameters) {
    settings().Mp2Bitrate = 256;
    settings().OggVbrEnabled = 1;
    const std::vector<std::string> after = texts();
    // One item per format; index 3 is OGG and index 4 is MP2.
    ASSERT_EQ(after.size(), static_cast<std::size_t>(kOutputFormatCount));
    EXPECT_EQ(after[0], kFirstRunItems[0]);
    EXPECT_EQ(after[3], "OGG [ 44100 Hz, Stereo, 128 kbps nominal, min 128 max 192 kbps ]");
    EXPECT_EQ(after[4], "MP2 [ 44100 Hz, Stereo, 256 kbps ]");
}

// Forwards to a real writer but refuses every WMA profile.
class RefusingWmaWriter : public RefCounted<AudioFile2> {
public:
    // The real writer is held by reference and not owned, so it must outlive this wrapper.
    explicit RefusingWmaWriter(AudioFile2 &real) : real_(real) {}
    // No interface is handed out through this wrapper.
    IUnknown *QueryInterface(const Guid &) override { return nullptr; }
    void Open(const std::string &p, int a, int b) override { real_.Open(p, a, b); }
    void Close() override { real_.Close(); }
    void CreateOutput(const std::string &p, int code) override { real_.CreateOutput(p, code); }
    void WriteBlock(const SampleBlock &block) override { real_.WriteBlock(block); }
    SampleBlock ReadBlock(std::int64_t count) override { return real_.ReadBlock(count); }
    std::int64_t Seek(std::int64_t position, int mode) override { return real_.Seek(position, mode); }
    void SetInputFormat(int channels, int rate) override { real_.SetInputFormat(channels, rate); }
    void SetWavPcm(int rate, int channels, int bits) override { real_.SetWavPcm(rate, channels, bits); }
    void SetWavAdpcm(int rate, int channels) override { real_.SetWavAdpcm(rate, channels); }
    void SetWavGsm(int rate) override { real_.SetWavGsm(rate); }
    void SetWavDsp() override { real_.SetWavDsp(); }
    void SetMp2(int rate, int bitrate, int channels) override { real_.SetMp2(rate, bitrate, channels); }
    void SetMp3Encoder(AudioFile2LameEnc *encoder) override { real_.SetMp3Encoder(encoder); }
    void SetOgg(int rate, int channels, int nominal, int minimum, int maximum, int quality) override {
        real_.SetOgg(rate, channels, nominal, minimum, maximum, quality);
    }
    // The only call not forwarded, so that only the WMA summary fails.
    void SetWmaProfile(int) override { throw ComponentError(hr::E_INVALIDARG_, "AudioFile2", "no such profile"); }
    std::int64_t GetLength() override { return real_.GetLength(); }
    std::string GetFormatText() override { return real_.GetFormatText(); }
    std::int64_t GetDurationMs() override { return real_.GetDurationMs(); }
    int GetChannels() override { return real_.GetChannels(); }
    int GetSampleRate() override { return real_.GetSampleRate(); }
    void SetWmaMode(int mode) override { real_.SetWmaMode(mode); }
    void SetOutputParameters(const OutputParameters &parameters) override { real_.SetOutputParameters(parameters); }

private:
    AudioFile2 &real_;
};

TEST_F(FormatSummaryTest, AFailingFormatKeepsItsPlaceAndSaysWhy) {
    // adopt takes over the reference the new object starts with.
    auto writer = ComPtr<AudioFile2>::adopt(new RefusingWmaWriter(*components.writer.get()));
    const auto items = ComposeFormatSummary(settings(), *writer.get(), *components.lameEnc.get());
    // A failed item's text is the format name alone, with no bracketed parameters.
    EXPECT_EQ(items[1].text, "WMA");
    EXPECT_NE(items[1].error.find("no such profile"), std::string::npos);
    for (int i : {0, 2, 3, 4}) {
        EXPECT_TRUE(items[i].error.empty()) << i;
        // MP3, WAV, OGG and MP2 have three-letter names, so their parameters start at position 3.
        EXPECT_EQ(items[i].text.find(" [ "), 3u) << items[i].text;
    }
}

// The main window's format selector, rebuilt after the settings dialog.
class FormatSelectorTest : public DialogTest {
protected:
    std::unique_ptr<CConverterDlg> window;

    void SetUp() override {
        DialogTest::SetUp();
        // The window is created only after the first-run settings are written to the test's
        // settings file.
        settings().Save();
        window = std::make_unique<CConverterDlg>();
        // OnInitDialog returns whether the window was set up.
        ASSERT_TRUE(window->OnInitDialog());
        window->show();
        QApplication::processEvents();
    }
    // The window is destroyed before the fixture's components and settings file go away.
    void TearDown() override { window.reset(); }

    std::vector<std::string> SelectorItems() const {
        std::vector<std::string> texts;
        for (int i = 0; i < window->formatSelector()->count(); ++i)
            texts.push_back(window->formatSelector()->itemText(i).toStdString());
        return texts;
    }

    // Runs a command whose modal dialog `act` handles once it is open.
    void RunWithDialog(int command, const std::function<void(CSettingDlg &)> &act) {
        bool acted = false;
        // The timer fires inside the modal loop that OnCommand starts; an ASSERT here returns from
        // the lambda only, and acted stays false.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<CSettingDlg *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            act(*dialog);
            acted = true;
        });
        // This blocks until the dialog is closed, which act must do.
        window->OnCommand(command);
        EXPECT_TRUE(acted);
    }
};

TEST_F(FormatSelectorTest, ListsEverySummaryWithTheStoredFormatSelected) {
    EXPECT_EQ(SelectorItems(), kFirstRunItems);
    EXPECT_EQ(window->FormatSelectorIndex(), 0);
}

TEST_F(FormatSelectorTest, CancelledSettingsStillRebuildTheItemsAndKeepTheSelection) {
    window->formatSelector()->setCurrentIndex(2);
    // The selection change is stored as settings().OutputFormatIndex 2, as checked below.
    window->OnFormatSelChange(2);
    const std::string oggBefore = SelectorItems().at(3);
    RunWithDialog(IDC_SETTING, [](CSettingDlg &dialog) {
        Pick(Combo(&dialog, IDC_SETTING_FORMAT), "OGG");
        // Page 3 is the OGG page; the pick is stored in the settings at once.
        Pick(Combo(dialog.page(3), IDC_OGG_NOMINAL_BITRATE), "64 kbps");
        Click(Button(&dialog, IDCANCEL));
    });
    // Cancel leaves the pick in the settings, and the selector is rebuilt from it, so the OGG item
    // changes while selection 2 stays.
    EXPECT_EQ(settings().OggNormalBitrate, 64);
    EXPECT_EQ(window->FormatSelectorIndex(), 2);
    EXPECT_EQ(settings().OutputFormatIndex, 2);
    ASSERT_EQ(SelectorItems().size(), static_cast<std::size_t>(kOutputFormatCount));
    EXPECT_NE(SelectorItems().at(3), oggBefore);
    // rfind at 0 tests that the item starts with "OGG [ ".
    EXPECT_EQ(SelectorItems().at(3).rfind("OGG [ ", 0), 0u);
}

TEST_F(FormatSelectorTest, AFormatOutsideTheListLeavesNothingSelected) {
    // One past the last format selects no item, yet every format is still listed.
    settings().OutputFormatIndex = kOutputFormatCount;
    window->BuildFormatSummary();
    EXPECT_EQ(window->FormatSelectorIndex(), -1);
    EXPECT_EQ(SelectorItems().size(), static_cast<std::size_t>(kOutputFormatCount));
}

TEST_F(FormatSelectorTest, AFailingFormatIsReportedAndTheSelectorStaysUsable) {
    const ComPtr<AudioFile2> real = window->components().writer;
    // The window's writer is swapped so that only this rebuild sees the refusing writer.
    window->components().writer = ComPtr<AudioFile2>::adopt(new RefusingWmaWriter(*real.get()));
    settings().OutputFormatIndex = 3;
    window->BuildFormatSummary();
    // The real writer is put back right after the rebuild, before the checks.
    window->components().writer = real;
    // The WMA failure is reported in exactly one recorded message box, while the other items and
    // selection 3 are kept.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find("no such profile"), std::string::npos);
    ASSERT_EQ(SelectorItems().size(), static_cast<std::size_t>(kOutputFormatCount));
    EXPECT_EQ(SelectorItems()[1], "WMA");
    EXPECT_EQ(window->FormatSelectorIndex(), 3);
    EXPECT_TRUE(window->formatSelector()->isEnabled());
}

TEST_F(FormatSelectorTest, TheMenuCommandOpensTheSameDialog) {
    RunWithDialog(ID_OUTPUT_FORMAT_SETTING, [](CSettingDlg &dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Setting");
        // Closing ends the dialog's modal loop so that OnCommand returns.
        dialog.close();
    });
}

}  // namespace
}  // namespace sonvera::test
