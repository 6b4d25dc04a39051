/*
 * Runs the settings dialog on the page of each format whose page is built from its settings'
 * captions and choices, one test instance per format. Open stores the format as the selected one,
 * so the dialog opens on its page, and hands the dialog a format check built on the real writer
 * and MP3 encoder. The tests check that each setting's list shows its choices and the first-run
 * default, that a pick is stored at once under the setting's key and survives accept, a save and a
 * load, that a stored value matching no choice shows the default, and that the check line stays
 * hidden for first-run settings.
 */
#include <QLabel>

#include "DialogTestSupport.h"
#include "settings/FormatCheck.h"
#include "ui/CFormatSettingPage.h"
#include "ui/CSettingDlg.h"

namespace sonvera::test {
namespace {

// The formats whose settings page is made from their settings' captions and choices.
std::vector<OutputFormat> FormatsWithMadePages() {
    std::vector<OutputFormat> formats;
    for (const OutputFormatInfo &info : kOutputFormats)
        if (!info.settings.empty() && info.settings.front().caption) formats.push_back(info.format);
    return formats;
}

class MadeSettingPageTest : public DialogTest, public ::testing::WithParamInterface<OutputFormat> {
protected:
    std::unique_ptr<CSettingDlg> Open() {
        // The dialog opens on the page of the stored format, so storing the format here picks the
        // page under test.
        settings().OutputFormatIndex = SelectorItemOf(GetParam());
        auto dialog = std::make_unique<CSettingDlg>(settings(), components.wmaFile.get(), [this](OutputFormat f) {
            // The dialog calls this to check a format against the current settings and fills its
            // check line from the result.
            return CheckFormat(f, settings(), *components.writer.get(), *components.lameEnc.get());
        });
        dialog->show();
        // The dialog must be shown and its events handled before visibility can be checked.
        QApplication::processEvents();
        return dialog;
    }
    QComboBox *List(const CSettingDlg &dialog, int n) {
        // A page's lists have consecutive ids from kFirstListId, in the order of the format's
        // settings.
        return Combo(dialog.page(SelectorItemOf(GetParam())), CFormatSettingPage::kFirstListId + n);
    }
};

TEST_P(MadeSettingPageTest, ShowsEverySettingAndStoresPicksByKey) {
    const OutputFormatInfo &info = InfoOf(GetParam());
    auto dialog = Open();
    ASSERT_EQ(dialog->shownPage(), SelectorItemOf(GetParam()));
    QWidget *page = dialog->page(SelectorItemOf(GetParam()));
    ASSERT_TRUE(page->isVisible());
    QStringList captions;
    for (const QLabel *label : page->findChildren<QLabel *>()) captions << label->text();

    int n = 0;
    for (const FormatSetting &setting : info.settings) {
        SCOPED_TRACE(setting.key);
        EXPECT_TRUE(captions.contains(QString::fromUtf8(setting.caption)));
        QComboBox *list = List(*dialog, n++);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->count(), static_cast<int>(setting.choices.size()));
        // Each list item's data holds the choice's value.
        EXPECT_EQ(list->currentData().toInt(), setting.defaultValue) << "first run shows the default";
        // The last choice that is not the default, picked as a user would.
        const FormatChoice &other =
            setting.choices.back().value != setting.defaultValue ? setting.choices.back() : setting.choices.front();
        Pick(list, other.text);
        // The pick is stored in the settings at once, before the dialog is accepted.
        EXPECT_EQ(settings().FormatValue(info.format, setting.key), other.value);
    }
    // Every first-run choice is one the writer takes; the line below the page stays empty.
    dialog->accept();

    OutputSettings loaded;
    loaded.SetFilePath(SettingsFile());
    // A fresh OutputSettings reads the file that accepting the dialog wrote, so this compares what
    // was saved with what is in memory.
    loaded.Load();
    for (const FormatSetting &setting : info.settings)
        EXPECT_EQ(loaded.FormatValue(info.format, setting.key), settings().FormatValue(info.format, setting.key))
            << setting.key << " did not survive a save and a load";
}

TEST_P(MadeSettingPageTest, AValueNoChoiceHasShowsTheDefault) {
    const OutputFormatInfo &info = InfoOf(GetParam());
    // -12345 is stored for every setting as a value the test expects no choice to have.
    for (const FormatSetting &setting : info.settings) settings().SetFormatValue(info.format, setting.key, -12345);
    auto dialog = Open();
    int n = 0;
    for (const FormatSetting &setting : info.settings)
        EXPECT_EQ(List(*dialog, n++)->currentData().toInt(), setting.defaultValue) << setting.key;
}

TEST_P(MadeSettingPageTest, FirstRunSettingsAreConvertedAsTheyAre) {
    auto dialog = Open();
    EXPECT_FALSE(dialog->formatCheckLine()->isVisible()) << dialog->formatCheckLine()->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, MadeSettingPageTest, ::testing::ValuesIn(FormatsWithMadePages()),
                         [](const auto &info) { return std::string(InfoOf(info.param).option); });

}  // namespace
}  // namespace sonvera::test
