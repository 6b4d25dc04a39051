/*
 * Checks which buttons, menu items and preview controls MainWindow enables for each combination of
 * list contents, selection, checked rows, output format and preview state. A parameter table
 * drives the main test. Each row sets up state, calls RefreshCommandStates, and compares every
 * control with the expected flags and every File menu item with its button. Other tests cover the
 * lock during a conversion, check box and header clicks, hover selection, an out-of-range format,
 * the context menu and the output folder chooser.
 */
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "MainWindowFixture.h"
#include "PlayerClockControl.h"

namespace sonvera::test {
namespace {

using namespace ids;
using enum PreviewState;

// One row of the table: the state to set up, then the expected enabled flag of each control group.
struct StateCase {
    int rows;
    int selected;
    int checked;
    int formatIndex;
    PreviewState previewState;
    // Expected: Remove, Clear, Move Up, Move Down, Edit Tag, Convert, preview controls.
    bool remove, clear, up, down, editTag, convert, preview;
};

// gtest calls this to print a failing parameter, in place of the raw bytes of the struct.
void PrintTo(const StateCase &c, std::ostream *os) {
    *os << "rows " << c.rows << ", selected " << c.selected << ", checked " << c.checked << ", format " << c.formatIndex
        << ", preview " << static_cast<int>(c.previewState);
}

class CommandStates : public MainWindowTest, public ::testing::WithParamInterface<StateCase> {
protected:
    // Leaves the preview playing or paused with no row of its own in the list: its
    // row goes behind the window's back, so nothing else changes.
    void previewARowThatIsGone(PreviewState state) {
        // For the Stopped state no preview is started at all.
        if (state == Stopped) return;
        auto clock = queryInterface<PlayerClockControl>(window->components().player.get());
        ASSERT_TRUE(clock);
        clock->UseSilentOutput(1.0);
        const std::string path = folder.filePath(QStringLiteral("tone.wav")).toStdString();
        // Ten seconds of tone keeps the preview from ending on its own while the test checks the
        // controls.
        MakeTone(path, 10.0, 44100, 2, {"-c:a", "pcm_s16le"});
        ConvertJob job;
        job.sourcePath = path;
        // Append returns the new row's index, and selecting that row gives Play a source to open.
        window->jobs().setSelectedIndex(window->jobs().Append(job));
        window->OnPlayButtonCommand(PlayCommand::Play);
        if (state == Paused) window->OnPlayButtonCommand(PlayCommand::Pause);
        // The row is removed and deselected after playback starts, so the only thing that can
        // enable the preview controls is the preview's own state.
        window->jobs().RemoveAt(0);
        window->jobs().setSelectedIndex(-1);
        ASSERT_EQ(window->preview().state(), state);
    }
    void TearDown() override {
        // Stops any preview before the base fixture tears the window down.
        if (window) window->OnPlayButtonCommand(PlayCommand::Stop);
        MainWindowTest::TearDown();
    }
};

TEST_P(CommandStates, FollowTheRules) {
    const StateCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(previewARowThatIsGone(c.previewState));
    // Rows are added after the preview setup, so that the preview row's removal at index 0 does
    // not touch them.
    AddJobs(c.rows, c.checked);
    window->jobs().setSelectedIndex(c.selected);
    // The format is written straight into the settings, which lets it take values past the end of
    // the selector, such as kOutputFormatCount.
    settings().OutputFormatIndex = c.formatIndex;
    window->RefreshCommandStates();

    EXPECT_EQ(Button(IDC_REMOVE)->isEnabled(), c.remove);
    EXPECT_EQ(Button(IDC_CLEAR)->isEnabled(), c.clear);
    EXPECT_EQ(Button(IDC_MOVE_UP)->isEnabled(), c.up);
    EXPECT_EQ(Button(IDC_MOVE_DOWN)->isEnabled(), c.down);
    EXPECT_EQ(Button(IDC_EDIT_TAG)->isEnabled(), c.editTag);
    EXPECT_EQ(Button(IDC_CONVERT)->isEnabled(), c.convert);
    EXPECT_EQ(Control(IDC_PLAY_BUTTON)->isEnabled(), c.preview);
    EXPECT_EQ(Control(IDC_POSITION_SLIDER)->isEnabled(), c.preview);
    // The add, folder and setting buttons and the format selector stay enabled in every row.
    for (int id : {IDC_ADD_FILES, IDC_ADD_FOLDER, IDC_CHANGE_FOLDER, IDC_SETTING})
        EXPECT_TRUE(Button(id)->isEnabled()) << id;
    EXPECT_TRUE(window->formatSelector()->isEnabled());

    // The menu items follow their buttons when a popup opens.
    QMenu *file = window->mainMenu()->actions()[0]->menu();
    // Menu states are computed when a popup opens, so the File menu is refreshed before being
    // compared.
    window->UpdateMenuItemStates(file);
    const std::pair<int, int> pairs[] = {{ID_ADD_FILES, IDC_ADD_FILES}, {ID_ADD_FOLDER, IDC_ADD_FOLDER},
                                         {ID_REMOVE_FILE, IDC_REMOVE},  {ID_CLEAR, IDC_CLEAR},
                                         {ID_MOVE_UP, IDC_MOVE_UP},     {ID_MOVE_DOWN, IDC_MOVE_DOWN},
                                         {ID_EDIT_TAG, IDC_EDIT_TAG}};
    for (const auto &[command, button] : pairs) {
        // Each menu action's object name is its command id written as a number.
        QAction *item = file->findChild<QAction *>(QString::number(command));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->isEnabled(), Button(button)->isEnabled()) << command;
    }
}

// The rules the table encodes: Remove and Edit Tag need a selection, and Edit Tag also needs a
// format below kOutputFormatCount. Clear needs rows. Move Up needs the selection past row 0, and
// Move Down needs it before the last row. Convert needs a checked row. The preview controls need a
// selection or a preview that is not stopped. For example, in the row 3, 2, 0, Move Down is off
// because 2 is the last row, and Convert is off because nothing is checked.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandStates,
    ::testing::Values(
        //        rows sel chk fmt prv  remove clear  up     down   tag    convert preview
        StateCase{0, -1, 0, 0, Stopped, false, false, false, false, false, false, false},
        StateCase{1, 0, 1, 0, Stopped, true, true, false, false, true, true, true},
        StateCase{3, 0, 3, 0, Stopped, true, true, false, true, true, true, true},
        StateCase{3, 1, 3, 3, Stopped, true, true, true, true, true, true, true},
        StateCase{3, 2, 0, 0, Stopped, true, true, true, false, true, false, true},
        StateCase{3, -1, 2, 0, Stopped, false, true, false, false, false, true, false},
        StateCase{3, -1, 2, 0, Paused, false, true, false, false, false, true, true},
        StateCase{0, -1, 0, 0, Playing, false, false, false, false, false, false, true},
        StateCase{2, 1, 1, 5, Stopped, true, true, true, false, true, true, true},
        StateCase{2, 1, 1, kOutputFormatCount, Stopped, true, true, true, false, false, true, true},
        StateCase{2, 0, 1, 4, Stopped, true, true, false, true, true, true, true},
        StateCase{2, 0, 1, kOutputFormatCount + 1, Stopped, true, true, false, true, false, true, true}));

TEST_F(MainWindowTest, NewWindowGreysTheListCommandsInTheFileMenu) {
    QMenu *file = window->mainMenu()->actions()[0]->menu();
    window->UpdateMenuItemStates(file);
    for (int id : {ID_REMOVE_FILE, ID_CLEAR, ID_MOVE_UP, ID_MOVE_DOWN, ID_EDIT_TAG})
        EXPECT_FALSE(file->findChild<QAction *>(QString::number(id))->isEnabled()) << id;
    for (int id : {ID_ADD_FILES, ID_ADD_FOLDER, ID_EXIT})
        EXPECT_TRUE(file->findChild<QAction *>(QString::number(id))->isEnabled()) << id;
}

// Holds a conversion at its first source's opening, then checks that every command that changes
// jobs or settings is disabled or refuses, whether it comes from a button, a menu, a click or a
// direct call.
TEST_F(MainWindowTest, ConvertingLocksControlsAndGreysExitAndSettings) {
    AddJobs(3, 3);
    window->jobs().setSelectedIndex(1);
    window->RefreshCommandStates();
    window->SetOutputFolderText(folder.filePath("out/").toStdString());
    // The first job waits at its source's opening: the run goes on until released.
    Checkpoint opening;
    // beforeOpen runs on the conversion's side and blocks there until Release, which keeps
    // Converting() true for the checks below.
    hooked.hooks.beforeOpen = [&](const std::string &) { opening.Arrive(); };
    Button(IDC_CONVERT)->click();
    ASSERT_TRUE(opening.WaitForArrivals());
    ASSERT_TRUE(window->Converting());
    for (int id : {IDC_ADD_FILES, IDC_ADD_FOLDER, IDC_REMOVE, IDC_CLEAR, IDC_MOVE_UP, IDC_MOVE_DOWN, IDC_EDIT_TAG,
                   IDC_SETTING, IDC_CHANGE_FOLDER})
        EXPECT_FALSE(Button(id)->isEnabled()) << id;
    EXPECT_FALSE(window->formatSelector()->isEnabled());
    EXPECT_FALSE(Control(IDC_PLAY_BUTTON)->isEnabled());
    // Convert stays enabled because during a run it acts as Stop.
    EXPECT_TRUE(Button(IDC_CONVERT)->isEnabled());

    // The File and Setting popups are refreshed before their items are read. Help is refreshed on
    // its own below and stays entirely enabled.
    for (int popup : {0, 1}) window->UpdateMenuItemStates(window->mainMenu()->actions()[popup]->menu());
    for (int id : {ID_EXIT, ID_OUTPUT_FORMAT_SETTING, ID_OUTPUT_FILE_NAME_SETTING, ID_REMOVE_FILE})
        EXPECT_FALSE(window->mainMenu()->findChild<QAction *>(QString::number(id))->isEnabled()) << id;
    QMenu *help = window->mainMenu()->actions()[2]->menu();
    window->UpdateMenuItemStates(help);
    for (QAction *item : help->actions()) EXPECT_TRUE(item->isEnabled());

    // Clicks, header clicks and right clicks change nothing while a run goes on.
    QRect cell;
    ASSERT_TRUE(window->listView()->GetCellRect(2, 1, cell));
    QTest::mouseClick(window->listView()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseClick(window->listView()->viewport(), Qt::RightButton, {}, cell.center());
    window->listView()->Header()->sectionClicked(1);
    // No context menu may open while the run goes on.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    for (int id : {IDC_REMOVE, IDC_MOVE_UP, IDC_MOVE_DOWN, IDC_EDIT_TAG}) EXPECT_FALSE(Button(id)->isEnabled()) << id;
    EXPECT_EQ(Button(IDC_CONVERT)->text(), QStringLiteral("Stop"));

    // Every command that changes the jobs or the settings refuses, whatever way it comes.
    const int formatBefore = settings().OutputFormatIndex;
    // Calling the commands directly checks the handlers' own refusal, not only the disabled
    // buttons.
    for (int id : {ID_REMOVE_FILE, ID_CLEAR, ID_MOVE_UP, ID_MOVE_DOWN, ID_ADD_FILES, ID_ADD_FOLDER})
        window->OnCommand(id);
    // Requests whichever format differs from the current one, so that a change would show.
    window->OnFormatSelChange(formatBefore == 0 ? 1 : 0);
    EXPECT_EQ(window->jobs().Count(), 3);
    // The first job still carries the source path given by AddJobs, so nothing was removed or
    // moved.
    EXPECT_EQ(window->jobs().At(0)->sourcePath, "/music/job0.mp3");
    EXPECT_EQ(settings().OutputFormatIndex, formatBefore);
    EXPECT_TRUE(messages.shown.empty()) << "Clear asked nothing";
    EXPECT_TRUE(choosers.titles.empty()) << "no chooser opened";

    opening.Release();
    // Once released, the run must end and restore the normal label and the add buttons.
    WaitForRunEnd();
    EXPECT_FALSE(window->Converting());
    EXPECT_TRUE(Button(IDC_ADD_FILES)->isEnabled());
    EXPECT_EQ(Button(IDC_CONVERT)->text(), QStringLiteral("Con&vert"));
}

// AddJobs(2, 2) checks both rows, so clicking column 0 of each row unchecks both and Convert turns
// off. A third click checks row 1 again.
TEST_F(MainWindowTest, CheckBoxClicksEnableAndDisableConvert) {
    AddJobs(2, 2);
    window->RefreshCommandStates();
    ASSERT_TRUE(Button(IDC_CONVERT)->isEnabled());
    auto click = [&](int row) {
        QRect cell;
        ASSERT_TRUE(window->listView()->GetCellRect(row, 0, cell));
        QTest::mouseClick(window->listView()->viewport(), Qt::LeftButton, {}, cell.center());
    };
    click(0);
    click(1);
    EXPECT_EQ(window->jobs().CheckedCount(), 0);
    EXPECT_FALSE(Button(IDC_CONVERT)->isEnabled());
    click(1);
    EXPECT_TRUE(window->jobs().At(1)->checked);
    EXPECT_TRUE(Button(IDC_CONVERT)->isEnabled());

    // The header box ticks the whole column, and the refresh follows it.
    window->listView()->Header()->sectionClicked(0);
    EXPECT_EQ(window->jobs().CheckedCount(), 2);
    window->listView()->Header()->sectionClicked(0);
    EXPECT_EQ(window->jobs().CheckedCount(), 0);
    EXPECT_FALSE(Button(IDC_CONVERT)->isEnabled());
}

TEST_F(MainWindowTest, HoverSelectionRefreshesTheCommands) {
    AddJobs(3, 3);
    // A hover time of 1 ms makes hover selection happen almost as soon as the pointer rests on a
    // cell.
    window->listView()->SetHoverTime(1);
    QSignalSpy hovered(window->listView(), &CXListCtrl::hoverSelected);
    QRect cell;
    ASSERT_TRUE(window->listView()->GetCellRect(2, 1, cell));
    QTest::mouseMove(window->listView()->viewport(), cell.center());
    // Waits up to two seconds for the hover to select row 2. Row 2 is the last of three, so Move
    // Down stays off.
    ASSERT_TRUE(hovered.wait(2000));
    EXPECT_EQ(window->jobs().selectedIndex(), 2);
    EXPECT_TRUE(Button(IDC_REMOVE)->isEnabled());
    EXPECT_TRUE(Button(IDC_MOVE_UP)->isEnabled());
    EXPECT_FALSE(Button(IDC_MOVE_DOWN)->isEnabled());
}

TEST_F(MainWindowTest, FormatBeyondTheListKeepsEditTagOffUntilAFormatIsChosen) {
    AddJobs(2, 1);
    settings().OutputFormatIndex = kOutputFormatCount;
    window->jobs().setSelectedIndex(0);
    window->RefreshCommandStates();
    EXPECT_FALSE(Button(IDC_EDIT_TAG)->isEnabled());
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand, as a user
    // choice would emit it.
    window->formatSelector()->setCurrentIndex(3);
    window->formatSelector()->activated(3);
    EXPECT_EQ(settings().OutputFormatIndex, 3);
    EXPECT_TRUE(Button(IDC_EDIT_TAG)->isEnabled());
}

// A right click on row 1 of two rows must select that row, then open a menu whose entries,
// separators and enabled states are read while it is open.
TEST_F(MainWindowTest, ContextMenuOffersTheListCommandsWithTheirStates) {
    AddJobs(2, 1);
    QRect cell;
    ASSERT_TRUE(window->listView()->GetCellRect(1, 1, cell));
    QStringList texts;
    QList<bool> enabled;
    // The zero-delay timer fires from the event loop that runs while the menu is open. It records
    // the menu and closes it, so that the click can return.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction *action : menu->actions()) {
            texts << (action->isSeparator() ? QStringLiteral("-") : action->objectName() + " " + action->text());
            if (!action->isSeparator()) enabled << action->isEnabled();
        }
        menu->close();
    });
    QTest::mouseClick(window->listView()->viewport(), Qt::RightButton, {}, cell.center());
    // The right click selected the row before the menu asked for states.
    EXPECT_EQ(window->jobs().selectedIndex(), 1);
    EXPECT_EQ(texts, QStringList({"32780 &Add Files", "32772 Add F&older", "-", "32773 &Remove File", "32774 &Clear",
                                  "-", "32781 Move &Up", "32782 Move &Down", "-", "32784 &Edit Tag"}));
    // Seven non-separator entries. Only Move Down is off, because row 1 is the last row.
    EXPECT_EQ(enabled, QList<bool>({true, true, true, true, true, false, true}));
}

// An empty folder from the chooser means cancel and must change nothing. A chosen folder is stored
// with a trailing slash, and its non-ASCII characters are kept.
TEST_F(MainWindowTest, ChangeFolderWritesTheChosenFolderAndCancelKeepsIt) {
    const std::string before = settings().OutputPath;
    choosers.folder.clear();
    window->OnCommand(IDC_CHANGE_FOLDER);
    ASSERT_EQ(choosers.titles, std::vector<std::string>({"Select output folder."}));
    EXPECT_EQ(window->OutputFolderText(), before);
    EXPECT_EQ(settings().OutputPath, before);

    choosers.folder = "/data/M\u00fcsic";
    window->OnCommand(IDC_CHANGE_FOLDER);
    EXPECT_EQ(window->OutputFolderText(), "/data/M\u00fcsic/");
    EXPECT_EQ(settings().OutputPath, "/data/M\u00fcsic/");

    choosers.folder.clear();
    window->OnCommand(IDC_CHANGE_FOLDER);
    EXPECT_EQ(window->OutputFolderText(), "/data/M\u00fcsic/");
    EXPECT_EQ(settings().OutputPath, "/data/M\u00fcsic/");
}

}  // namespace
}  // namespace sonvera::test
