/*
 * Drives the output file name dialog through its real widgets and checks both what it shows and
 * what it writes into the shared settings object from the DialogTest fixture. Each test sets
 * fields on settings() as needed, opens a fresh dialog, clicks or types, and then reads the same
 * settings object. The tests establish that every click and accepted keystroke is stored
 * immediately and that Cancel rolls nothing back. The dialog itself never writes the settings
 * file. Widgets are reached by their resource ids through the Button, Control and Combo helpers.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "DialogTestSupport.h"
#include "resources/ids.h"
#include "ui/COutputFileNameDlg.h"
#include "ui/DialogTemplate.h"

namespace sonvera::test {
namespace {

using namespace ids;

// The four fixed naming rules, in the order of their stored RenameOutputFileIndex values. For
// example, kRules[3] is the artist-title button, which stores 3; the loop in
// EachRuleButtonStoresItsRule depends on this order.
constexpr int kRules[] = {IDC_RULE_TITLE, IDC_RULE_TITLE_PAREN_ARTIST, IDC_RULE_TITLE_ARTIST, IDC_RULE_ARTIST_TITLE};

class OutputFileNameDlgTest : public DialogTest {
protected:
    // Shows the dialog and processes events before returning, so visibility and enabled states are
    // settled when the tests read them. The dialog reads settings() on construction, so any fields
    // a test sets must be set before this call.
    std::unique_ptr<COutputFileNameDlg> Open() {
        auto dialog = std::make_unique<COutputFileNameDlg>(settings());
        dialog->show();
        QApplication::processEvents();
        return dialog;
    }
    // Returns the checked state of each id in the order given, so one EXPECT_EQ can compare a
    // whole radio group against a vector literal.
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
    // The id is streamed into the failure message so a failing rule can be told apart inside the
    // loop.
    for (int id : kRules) EXPECT_FALSE(Button(dialog.get(), id)->isEnabled()) << id;
}

TEST_F(OutputFileNameDlgTest, RenamingEnablesTheRulesAndCancelKeepsTheClicks) {
    auto dialog = Open();
    Click(Button(dialog.get(), IDC_RENAME_OUTPUT));
    for (int id : kRules) EXPECT_TRUE(Button(dialog.get(), id)->isEnabled()) << id;
    Click(Button(dialog.get(), IDC_RULE_ARTIST_TITLE));
    // Cancel only hides the dialog; the rename choice and rule clicked earlier stay in settings,
    // which the next two checks confirm as 1 and 3.
    Click(Button(dialog.get(), IDCANCEL));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(settings().OutputFileNameIndex, 1);
    EXPECT_EQ(settings().RenameOutputFileIndex, 3);
}

TEST_F(OutputFileNameDlgTest, EachRuleButtonStoresItsRule) {
    auto dialog = Open();
    Click(Button(dialog.get(), IDC_RENAME_OUTPUT));
    // Counts down from 3 because rule 0 starts checked. Each click therefore moves the check away
    // from another button, and the last step brings the index back to 0.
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
    // Choosing the source name again stores 0 but leaves RenameOutputFileIndex at 2, so the rule
    // is still checked (though disabled) when renaming is turned back on.
    Click(Button(dialog.get(), IDC_SAME_AS_SOURCE));
    EXPECT_EQ(settings().OutputFileNameIndex, 0);
    EXPECT_EQ(settings().RenameOutputFileIndex, 2);
    for (int id : kRules) EXPECT_FALSE(Button(dialog.get(), id)->isEnabled()) << id;
    EXPECT_TRUE(Button(dialog.get(), IDC_RULE_TITLE_ARTIST)->isChecked());
}

// Stored values with no matching button (2 for the name choice, 7 for the rule) leave every radio
// unchecked. The rules stay disabled because renaming is not chosen.
TEST_F(OutputFileNameDlgTest, StoredValuesOutsideTheGroupsCheckNothing) {
    settings().OutputFileNameIndex = 2;
    settings().RenameOutputFileIndex = 7;
    auto dialog = Open();
    EXPECT_EQ(Checked(dialog.get(), {IDC_SAME_AS_SOURCE, IDC_RENAME_OUTPUT}), (std::vector<bool>{false, false}));
    for (int id : kRules) {
        EXPECT_FALSE(Button(dialog.get(), id)->isChecked()) << id;
        EXPECT_FALSE(Button(dialog.get(), id)->isEnabled()) << id;
    }
    // Clicking a rule after such a value still stores that rule's index, so an out-of-range value
    // recovers on the first click.
    Click(Button(dialog.get(), IDC_RENAME_OUTPUT));
    Click(Button(dialog.get(), IDC_RULE_TITLE_PAREN_ARTIST));
    EXPECT_EQ(settings().RenameOutputFileIndex, 1);
}

TEST_F(OutputFileNameDlgTest, TheDialogItselfSavesNothing) {
    auto dialog = Open();
    Click(Button(dialog.get(), IDC_RENAME_OUTPUT));
    Click(Button(dialog.get(), IDOK));
    // Destroying the dialog after OK must not leave a settings file behind; only the in-memory
    // settings change.
    dialog.reset();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(SettingsFile())));
}

TEST_F(OutputFileNameDlgTest, KeepFolderTreeShowsTheStoredChoiceAndStoresEachClick) {
    // Runs once with the box stored off and once with it stored on, opening a new dialog each
    // time, so both starting states are covered.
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
        // The third click leaves the value flipped from where it started, so the Cancel check
        // below tells a kept click apart from a restored value.
        Click(keep);
        Click(Button(dialog.get(), IDCANCEL));
        EXPECT_EQ(settings().KeepFolderTree, 1 - stored) << "kept like every other click";
    }
}

// The choice shows the stored rule ("Add a number" for a value that is
// none) and stores each pick at once, as the other controls do.
TEST_F(OutputFileNameDlgTest, IfTheFileExistsShowsTheStoredRuleAndStoresEachPick) {
    const char *const choices[] = {"Add a number", "Skip the job", "Replace it"};
    // The value 7 matches no choice and is shown as the first one. The check after opening
    // confirms that showing it does not write it back.
    const std::pair<int, const char *> stored[] = {{0, choices[0]}, {1, choices[1]}, {2, choices[2]}, {7, choices[0]}};
    for (const auto &[value, shown] : stored) {
        settings().ExistingOutputs = value;
        auto dialog = Open();
        QComboBox *existing = Combo(dialog.get(), IDC_EXISTING_OUTPUTS);
        ASSERT_TRUE(existing);
        EXPECT_EQ(Shown(existing), shown) << value;
        EXPECT_EQ(settings().ExistingOutputs, value) << "opening changes nothing";
        ASSERT_EQ(existing->count(), 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(existing->itemText(i).toStdString(), choices[i]);
        // Picks in the order 2, 0, 1 so that each pick changes the value. The last pick leaves 1,
        // which is what the Cancel check below expects.
        for (const int pick : {2, 0, 1}) {
            Pick(existing, choices[pick]);
            EXPECT_EQ(settings().ExistingOutputs, pick) << choices[pick];
        }
        Click(Button(dialog.get(), IDCANCEL));
        EXPECT_EQ(settings().ExistingOutputs, 1) << "kept like every other click";
    }
    // Resetting to Defaults() and reading the choice through a temporary dialog shows what a first
    // run displays. The temporary dialog lives until the end of the full expression.
    settings() = Defaults();
    EXPECT_EQ(Shown(Combo(Open().get(), IDC_EXISTING_OUTPUTS)), "Add a number") << "the first run's choice";
}

// The pattern is the fifth rule. What is typed is stored at once when it can
// name outputs; while the pattern in use cannot, OK is disabled and its tip
// says why, as does the pattern's own.
TEST_F(OutputFileNameDlgTest, ThePatternRuleStoresPatternsThatCanNameOutputsAndRefusesTheOthers) {
    auto dialog = Open();
    auto *pattern = Control<QLineEdit>(dialog.get(), IDC_NAMING_PATTERN);
    QAbstractButton *ok = Button(dialog.get(), IDOK);
    ASSERT_TRUE(pattern);
    // This is the pattern used when nothing else is stored. While the source name is kept, the
    // field is disabled along with the rule buttons.
    EXPECT_EQ(pattern->text().toStdString(), "{artist}/{album}/{track:02} {title}");
    EXPECT_FALSE(pattern->isEnabled()) << "as the rules, while the source's name is kept";
    EXPECT_FALSE(Button(dialog.get(), IDC_RULE_PATTERN)->isEnabled());
    Click(Button(dialog.get(), IDC_RENAME_OUTPUT));
    EXPECT_TRUE(pattern->isEnabled());
    Click(Button(dialog.get(), IDC_RULE_PATTERN));
    EXPECT_EQ(settings().RenameOutputFileIndex, 4);

    // selectAll makes the first typed key replace the old pattern, and each keystroke then counts
    // as a separate edit.
    pattern->selectAll();
    QTest::keyClicks(pattern, "{albumartist}/{track:02} {title}");
    EXPECT_EQ(settings().NamingPattern, "{albumartist}/{track:02} {title}");
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_NE(pattern->toolTip().indexOf(QStringLiteral("{albumartist}")), -1) << "the tip lists the fields";

    pattern->selectAll();
    QTest::keyClicks(pattern, "{track:02} {title");
    // Typed key by key, "{track:02} " is the last prefix that forms a complete pattern. From the
    // next "{" onward the field stays unclosed, so nothing after it is stored.
    EXPECT_EQ(settings().NamingPattern, "{track:02} ") << "the last pattern that could name outputs while typing";
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_NE(ok->toolTip().indexOf(QStringLiteral("is not closed")), -1) << ok->toolTip().toStdString();
    EXPECT_NE(pattern->toolTip().indexOf(QStringLiteral("is not closed")), -1);
    // Another rule does not need the pattern; back to it, OK waits again.
    Click(Button(dialog.get(), IDC_RULE_TITLE));
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(ok->toolTip().isEmpty());
    Click(Button(dialog.get(), IDC_RULE_PATTERN));
    EXPECT_FALSE(ok->isEnabled());
    // Whether OK is enabled depends on the pattern rule actually being in use: choosing the source
    // name enables OK, and returning to renaming, with the pattern rule still checked, disables it
    // again.
    Click(Button(dialog.get(), IDC_SAME_AS_SOURCE));
    EXPECT_TRUE(ok->isEnabled());
    Click(Button(dialog.get(), IDC_RENAME_OUTPUT));
    EXPECT_FALSE(ok->isEnabled());

    // setText counts as an edit like typing, so each call below updates OK and its tip
    // immediately.
    pattern->setText(QStringLiteral("{track:02x}"));
    EXPECT_NE(ok->toolTip().indexOf(QStringLiteral("unknown format")), -1) << ok->toolTip().toStdString();
    pattern->setText(QStringLiteral("../{title}"));
    EXPECT_FALSE(ok->isEnabled());
    pattern->setText(QStringLiteral("{disc}-{track:02} {title}"));
    EXPECT_TRUE(ok->isEnabled());
    // OK stores the last valid text and keeps rule 4. The settings are then read back from memory,
    // not from a file.
    Click(ok);
    EXPECT_EQ(settings().NamingPattern, "{disc}-{track:02} {title}");
    EXPECT_EQ(settings().RenameOutputFileIndex, 4);

    // Changing the stored pattern before a new dialog opens shows that the field is filled from
    // settings on construction.
    settings().NamingPattern = "{album}";
    EXPECT_EQ(Control<QLineEdit>(Open().get(), IDC_NAMING_PATTERN)->text().toStdString(), "{album}") << "as stored";
}

TEST_F(OutputFileNameDlgTest, ControlsSitAtTheirTemplatePositions) {
    auto dialog = Open();
    // Converts template dialog units into pixels with the dialog font, so the expected rectangles
    // follow the font in use instead of fixed pixel values.
    const DialogUnits units(DialogFont());
    EXPECT_EQ(dialog->size(), QSize(units.X(234), units.Y(205)));
    EXPECT_EQ(Button(dialog.get(), IDC_SAME_AS_SOURCE)->geometry(), units.Rect(21, 20, 156, 10));
    EXPECT_EQ(Button(dialog.get(), IDC_RULE_ARTIST_TITLE)->geometry(), units.Rect(136, 62, 72, 10));
    // Moved down below our rows, side by side at the bottom right as before.
    EXPECT_EQ(Button(dialog.get(), IDOK)->geometry(), units.Rect(125, 184, 50, 14));
    EXPECT_EQ(Button(dialog.get(), IDCANCEL)->geometry(), units.Rect(177, 184, 50, 14));
    // The fifth rule in a row of its own below the four, its pattern beside it.
    QAbstractButton *patternRule = Button(dialog.get(), IDC_RULE_PATTERN);
    auto *pattern = Control<QLineEdit>(dialog.get(), IDC_NAMING_PATTERN);
    ASSERT_TRUE(patternRule && pattern);
    EXPECT_EQ(patternRule->geometry(), units.Rect(51, 78, 42, 10));
    EXPECT_EQ(pattern->geometry(), units.Rect(94, 76, 133, 14));
    // The check that sizeHint fits within the width ensures the label is not clipped in its
    // template rectangle.
    EXPECT_LE(patternRule->sizeHint().width(), patternRule->width());
    EXPECT_EQ(Button(dialog.get(), IDC_RULE_TITLE_PAREN_ARTIST)->text().toStdString(), "Tile(Artist)");
    EXPECT_TRUE(Control<QPushButton>(dialog.get(), IDOK)->isDefault());
    // Ours, in the row between the notice and the buttons, its text in full.
    QAbstractButton *keep = Button(dialog.get(), IDC_KEEP_FOLDER_TREE);
    EXPECT_EQ(keep->geometry(), units.Rect(7, 155, 220, 10));
    EXPECT_LE(keep->sizeHint().width(), keep->width());
    // The labelled choice in a row of its own below it, above the buttons, every text in full.
    auto *label = Control<QLabel>(dialog.get(), IDC_EXISTING_OUTPUTS_LABEL);
    QComboBox *existing = Combo(dialog.get(), IDC_EXISTING_OUTPUTS);
    ASSERT_TRUE(label && existing);
    EXPECT_EQ(label->text().toStdString(), "If the file exists:");
    EXPECT_EQ(label->buddy(), existing);
    EXPECT_LE(label->sizeHint().width(), label->width());
    // The label lies fully left of the combo, is vertically centred with it, sits between the
    // folder-tree box and the OK button, and stays inside the dialog width.
    EXPECT_LT(label->geometry().right(), existing->geometry().left());
    EXPECT_EQ(label->geometry().center().y(), existing->geometry().center().y()) << "on one line";
    EXPECT_GT(existing->geometry().top(), keep->geometry().bottom());
    EXPECT_LT(existing->geometry().bottom(), Button(dialog.get(), IDOK)->geometry().top());
    EXPECT_LE(existing->sizeHint().width(), existing->width());
    EXPECT_LE(existing->geometry().right(), dialog->width());
}

}  // namespace
}  // namespace sonvera::test
