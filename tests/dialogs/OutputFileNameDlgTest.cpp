#include <QPushButton>

#include "DialogTestSupport.h"
#include "resources/ids.h"
#include "ui/COutputFileNameDlg.h"
#include "ui/DialogTemplate.h"

namespace sonvera::test {
namespace {

using namespace ids;

constexpr int kRules[] = {IDC_RULE_TITLE, IDC_RULE_TITLE_PAREN_ARTIST, IDC_RULE_TITLE_ARTIST, IDC_RULE_ARTIST_TITLE};

class OutputFileNameDlgTest : public DialogTest {
protected:
    std::unique_ptr<COutputFileNameDlg> Open() {
        auto dialog = std::make_unique<COutputFileNameDlg>(settings());
        dialog->show();
        QApplication::processEvents();
        return dialog;
    }
    static std::vector<bool> Checked(const QWidget *dialog, std::initializer_list<int> ids) {
        std::vector<bool> states;
        for (int id : ids) states.push_back(Button(dialog, id)->isChecked());
        return states;
    }
};

TEST_F(OutputFileNameDlgTest, DefaultsKeepTheSourceNameWithTitleShownButDisabled) {
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Output File Name Setting");
    EXPECT_EQ(Checked(dialog.get(), {IDC_SAME_AS_SOURCE, IDC_RENAME_OUTPUT}), (std::vector<bool>{true, false}));
    EXPECT_EQ(Checked(dialog.get(),
                      {IDC_RULE_TITLE, IDC_RULE_TITLE_PAREN_ARTIST, IDC_RULE_TITLE_ARTIST, IDC_RULE_ARTIST_TITLE}),
              (std::vector<bool>{true, false, false, false}));
    for (int id : kRules) EXPECT_FALSE(Button(dialog.get(), id)->isEnabled()) << id;
}

TEST_F(OutputFileNameDlgTest, RenamingEnablesTheRulesAndCancelKeepsTheClicks) {
    auto dialog = Open();
    Click(Button(dialog.get(), IDC_RENAME_OUTPUT));
    for (int id : kRules) EXPECT_TRUE(Button(dialog.get(), id)->isEnabled()) << id;
    Click(Button(dialog.get(), IDC_RULE_ARTIST_TITLE));
    Click(Button(dialog.get(), IDCANCEL));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(settings().OutputFileNameIndex, 1);
    EXPECT_EQ(settings().RenameOutputFileIndex, 3);
}

TEST_F(OutputFileNameDlgTest, EachRuleButtonStoresItsRule) {
    auto dialog = Open();
    Click(Button(dialog.get(), IDC_RENAME_OUTPUT));
    for (int rule = 3; rule >= 0; --rule) {
        Click(Button(dialog.get(), kRules[rule]));
        EXPECT_EQ(settings().RenameOutputFileIndex, rule);
    }
}

TEST_F(OutputFileNameDlgTest, GoingBackToTheSourceNameKeepsTheRule) {
    settings().OutputFileNameIndex = 1;
    settings().RenameOutputFileIndex = 2;
    auto dialog = Open();
    EXPECT_TRUE(Button(dialog.get(), IDC_RULE_TITLE_ARTIST)->isChecked());
    EXPECT_TRUE(Button(dialog.get(), IDC_RULE_TITLE_ARTIST)->isEnabled());
    Click(Button(dialog.get(), IDC_SAME_AS_SOURCE));
    EXPECT_EQ(settings().OutputFileNameIndex, 0);
    EXPECT_EQ(settings().RenameOutputFileIndex, 2);
    for (int id : kRules) EXPECT_FALSE(Button(dialog.get(), id)->isEnabled()) << id;
    EXPECT_TRUE(Button(dialog.get(), IDC_RULE_TITLE_ARTIST)->isChecked());
}

TEST_F(OutputFileNameDlgTest, StoredValuesOutsideTheGroupsCheckNothing) {
    settings().OutputFileNameIndex = 2;
    settings().RenameOutputFileIndex = 7;
    auto dialog = Open();
    EXPECT_EQ(Checked(dialog.get(), {IDC_SAME_AS_SOURCE, IDC_RENAME_OUTPUT}), (std::vector<bool>{false, false}));
    for (int id : kRules) {
        EXPECT_FALSE(Button(dialog.get(), id)->isChecked()) << id;
        EXPECT_FALSE(Button(dialog.get(), id)->isEnabled()) << id;
    }
    Click(Button(dialog.get(), IDC_RENAME_OUTPUT));
    Click(Button(dialog.get(), IDC_RULE_TITLE_PAREN_ARTIST));
    EXPECT_EQ(settings().RenameOutputFileIndex, 1);
}

TEST_F(OutputFileNameDlgTest, TheDialogItselfSavesNothing) {
    auto dialog = Open();
    Click(Button(dialog.get(), IDC_RENAME_OUTPUT));
    Click(Button(dialog.get(), IDOK));
    dialog.reset();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(SettingsFile())));
}

TEST_F(OutputFileNameDlgTest, KeepFolderTreeShowsTheStoredChoiceAndStoresEachClick) {
    for (const int stored : {0, 1}) {
        settings().KeepFolderTree = stored;
        auto dialog = Open();
        QAbstractButton *keep = Button(dialog.get(), IDC_KEEP_FOLDER_TREE);
        EXPECT_EQ(keep->text().toStdString(), "Keep the folder structure of added folders");
        EXPECT_EQ(keep->isChecked(), stored == 1);
        EXPECT_TRUE(keep->isEnabled()) << "whatever the naming";
        Click(keep);
        EXPECT_EQ(settings().KeepFolderTree, 1 - stored);
        Click(keep);
        EXPECT_EQ(settings().KeepFolderTree, stored);
        Click(keep);
        Click(Button(dialog.get(), IDCANCEL));
        EXPECT_EQ(settings().KeepFolderTree, 1 - stored) << "kept like every other click";
    }
}

TEST_F(OutputFileNameDlgTest, ControlsSitAtTheirTemplatePositions) {
    auto dialog = Open();
    const DialogUnits units(DialogFont());
    EXPECT_EQ(dialog->size(), QSize(units.X(234), units.Y(173)));
    EXPECT_EQ(Button(dialog.get(), IDC_SAME_AS_SOURCE)->geometry(), units.Rect(21, 20, 156, 10));
    EXPECT_EQ(Button(dialog.get(), IDC_RULE_ARTIST_TITLE)->geometry(), units.Rect(136, 62, 72, 10));
    EXPECT_EQ(Button(dialog.get(), IDCANCEL)->geometry(), units.Rect(177, 152, 50, 14));
    EXPECT_EQ(Button(dialog.get(), IDC_RULE_TITLE_PAREN_ARTIST)->text().toStdString(), "Tile(Artist)");
    EXPECT_TRUE(Control<QPushButton>(dialog.get(), IDOK)->isDefault());
    // Ours, in the row between the notice and the buttons, its text in full.
    QAbstractButton *keep = Button(dialog.get(), IDC_KEEP_FOLDER_TREE);
    EXPECT_EQ(keep->geometry(), units.Rect(7, 140, 220, 10));
    EXPECT_LE(keep->sizeHint().width(), keep->width());
}

}  // namespace
}  // namespace sonvera::test
