/*
 * Drives the main window's list commands through OnCommand and checks that the job list, the list
 * view and the buttons agree afterwards. Each test builds jobs with the fixture's AddJobs, sets a
 * selection, sends a command id and reads back jobs(), listView() and Button(). Menu ids (ID_...)
 * and button ids (IDC_...) are both sent, so each pair is expected to act alike. The last test
 * reads the fixture's settings file after the window is destroyed.
 */
#include <QFile>

#include "MainWindowFixture.h"

namespace sonvera::test {
namespace {

using namespace ids;

TEST_F(MainWindowTest, RemovingTheOnlyJobDisablesTheListCommands) {
    AddJobs(1, 1);
    window->jobs().setSelectedIndex(0);
    // The buttons are enabled for the selected row first, so the checks below show that the
    // removal turned them off.
    window->RefreshCommandStates();
    window->OnCommand(ID_REMOVE_FILE);
    EXPECT_EQ(window->jobs().Count(), 0);
    EXPECT_EQ(window->listView()->rowCount(), 0);
    // Every command that needs a row is checked, and a failing id is printed with its failure.
    for (int id : {IDC_REMOVE, IDC_CLEAR, IDC_MOVE_UP, IDC_MOVE_DOWN, IDC_CONVERT, IDC_EDIT_TAG})
        EXPECT_FALSE(Button(id)->isEnabled()) << id;
}

TEST_F(MainWindowTest, RemoveSelectsThePreviousJobOrTheFirst) {
    AddJobs(3, 3);
    window->jobs().setSelectedIndex(0);
    window->OnCommand(IDC_REMOVE);
    // Removing row 0 of three has no previous job to move to, so row 0 stays selected and now
    // holds what was job1, "title 1".
    EXPECT_EQ(window->jobs().selectedIndex(), 0);
    EXPECT_EQ(window->jobs().At(0)->tags.title, "title 1");

    window->jobs().Clear();
    AddJobs(3, 3);
    window->jobs().setSelectedIndex(2);
    window->OnCommand(IDC_REMOVE);
    // Removing the last of three, index 2, selects index 1, the job before it, in both the job
    // list and the view.
    EXPECT_EQ(window->jobs().selectedIndex(), 1);
    EXPECT_EQ(window->listView()->GetSelectedRow(), 1);
    // A single remove asks nothing, unlike Clear.
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainWindowTest, ClearAsksAndCancelKeepsEverything) {
    AddJobs(3, 2);
    window->jobs().setSelectedIndex(1);
    // A false answer makes the confirmation come back as Cancel.
    messages.answer = false;
    window->OnCommand(ID_CLEAR);
    // The text is compared exactly, trailing spaces included.
    ASSERT_EQ(messages.shown, std::vector<std::string>({"Remove all source files?   "}));
    EXPECT_EQ(window->jobs().Count(), 3);
    EXPECT_EQ(window->jobs().selectedIndex(), 1);
    // AddJobs(3, 2) checks only the first two, so row 2 staying unchecked shows the check states
    // survived the cancelled clear.
    EXPECT_EQ(window->listView()->GetCheckState(2, 0), CellCheck::Unchecked);

    messages.answer = true;
    window->OnCommand(IDC_CLEAR);
    EXPECT_EQ(window->jobs().Count(), 0);
    EXPECT_EQ(window->listView()->rowCount(), 0);
    EXPECT_FALSE(Button(IDC_CLEAR)->isEnabled());
}

TEST_F(MainWindowTest, MovesCarryTextsChecksStatusAndTags) {
    AddJobs(2, 1);
    window->jobs().SetStatusText(1, "OK");
    window->jobs().setSelectedIndex(1);
    window->OnCommand(IDC_MOVE_UP);
    CXListCtrl *list = window->listView();
    EXPECT_EQ(window->jobs().selectedIndex(), 0);
    EXPECT_EQ(window->jobs().At(0)->tags.title, "title 1");
    EXPECT_EQ(list->GetCellText(0, 1), "/music/job1.mp3");
    // job1 carries its "OK" status (column 4) and its unchecked box to row 0, while job0 goes down
    // with its check.
    EXPECT_EQ(list->GetCellText(0, 4), "OK");
    EXPECT_EQ(list->GetCheckState(0, 0), CellCheck::Unchecked);
    EXPECT_EQ(list->GetCellText(1, 1), "/music/job0.mp3");
    EXPECT_EQ(list->GetCheckState(1, 0), CellCheck::Checked);
    // The selected row is now at the top, so Move Up has nowhere to go.
    EXPECT_FALSE(Button(IDC_MOVE_UP)->isEnabled());
    EXPECT_TRUE(Button(IDC_MOVE_DOWN)->isEnabled());

    window->OnCommand(ID_MOVE_DOWN);
    EXPECT_EQ(window->jobs().selectedIndex(), 1);
    EXPECT_EQ(list->GetCellText(1, 4), "OK");
    EXPECT_EQ(list->GetCheckState(1, 0), CellCheck::Unchecked);
    EXPECT_EQ(window->jobs().At(1)->tags.title, "title 1");
    // A row moved with status text keeps showing the text, not a progress bar.
    EXPECT_FALSE(list->CellData(1, 4)->showProgress);
}

TEST_F(MainWindowTest, SettingsAreSavedWhenTheWindowGoes) {
    choosers.folder = "/data/out";
    window->OnCommand(IDC_CHANGE_FOLDER);
    // Saved at once; the window's going saves again what it holds.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(SettingsFile())));
    window->OnCommand(ID_EXIT);
    window.reset();
    QFile file(QString::fromStdString(SettingsFile()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The chosen folder is saved with a trailing slash added.
    EXPECT_TRUE(file.readAll().contains("/data/out/"));
}

}  // namespace
}  // namespace sonvera::test
