/*
 * Drives MainWindow from the keyboard: arrow and page keys moving the selection, Delete, Tab focus
 * frames under the program's skin, F10 and Alt reaching the menu bar, unique mnemonic letters, and
 * Convert's mnemonic after a run. The fixture makes the window active first, because key events
 * only reach an active window. TakeOpenPopup closes any popup a key opened, so that later keys are
 * not swallowed by it.
 */
#include <map>

#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include "MainWindowFixture.h"
#include "ui/Skin.h"

namespace sonvera::test {
namespace {

using namespace ids;

class KeyboardTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        window->activateWindow();
        // Tests that send keys stop at once if the window never becomes active.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QMenu *FileMenu() const { return window->mainMenu()->actions().first()->menu(); }
    // The popup open now, closed before the test goes on.
    QWidget *TakeOpenPopup() {
        QWidget *popup = QApplication::activePopupWidget();
        if (popup) popup->close();
        return popup;
    }
};

TEST_F(KeyboardTest, ArrowKeysMoveTheSelectionAndTheMoveCommandsFollow) {
    AddJobs(3, 3);
    window->jobs().setSelectedIndex(0);
    window->RefreshCommandStates();
    window->listView()->setFocus();
    // With three rows, each key's expected selection and Move states. Page Up jumps to row 0 and
    // Page Down to row 2, the first and last rows.
    const struct {
        Qt::Key key;
        int selected;
        bool up, down;
    } steps[] = {
        {Qt::Key_Down, 1, true, true},    {Qt::Key_Down, 2, true, false},     {Qt::Key_Up, 1, true, true},
        {Qt::Key_PageUp, 0, false, true}, {Qt::Key_PageDown, 2, true, false},
    };
    for (const auto &step : steps) {
        QTest::keyClick(window->listView(), step.key);
        EXPECT_EQ(window->jobs().selectedIndex(), step.selected) << step.key;
        EXPECT_EQ(Button(IDC_MOVE_UP)->isEnabled(), step.up) << step.key;
        EXPECT_EQ(Button(IDC_MOVE_DOWN)->isEnabled(), step.down) << step.key;
    }
}

TEST_F(KeyboardTest, DeleteRemovesTheSelectedJob) {
    AddJobs(3, 3);
    window->jobs().setSelectedIndex(1);
    window->RefreshCommandStates();
    QTest::keyClick(window->listView(), Qt::Key_Delete);
    ASSERT_EQ(window->jobs().Count(), 2);
    EXPECT_EQ(window->jobs().At(0)->tags.title, "title 0");
    EXPECT_EQ(window->jobs().At(1)->tags.title, "title 2");
    // After row 1 of three is deleted, the selection is expected at row 0.
    EXPECT_EQ(window->jobs().selectedIndex(), 0);
}

// With the window's own skin, as the program shows it.
TEST_F(KeyboardTest, TabbingToTheListsShowsAFocusFrame) {
    // The skin is set up, applied and torn down within this test, so other tests run without it.
    skin::Init();
    ASSERT_TRUE(skin::Load(IDR_SKIN));
    ASSERT_TRUE(skin::SetDialogScheme("Dialog"));
    skin::Apply(window.get());
    for (QWidget *control : {static_cast<QWidget *>(window->formatSelector()), Control(IDC_JOB_LIST)}) {
        Button(IDC_ADD_FILES)->setFocus(Qt::TabFocusReason);
        // A picture taken before the Tab focus must differ from one taken after it, which shows
        // that some focus frame was drawn.
        const QImage unfocused = control->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus()) << control->objectName().toStdString();
        EXPECT_NE(control->grab().toImage(), unfocused) << control->objectName().toStdString();
    }
    skin::Exit();
}

TEST_F(KeyboardTest, F10AltAloneAndAltFReachTheFileMenu) {
    window->listView()->setFocus();
    QTest::keyClick(window->listView(), Qt::Key_F10);
    EXPECT_EQ(TakeOpenPopup(), FileMenu());

    // Alt alone reaches the menu bar: the style highlights File, or the window opens it.
    QTest::keyPress(window->listView(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(window->listView(), Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(window->mainMenu()->activeAction(), window->mainMenu()->actions().first());
    // The window may have opened the menu, so any popup is closed and Escape leaves the menu bar
    // before the next case.
    TakeOpenPopup();
    QTest::keyClick(window->mainMenu(), Qt::Key_Escape);
    window->listView()->setFocus();

    // Alt used with another key is a mnemonic, not a tap.
    QTest::keyPress(window->listView(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(window->listView(), Qt::Key_F, Qt::AltModifier);
    QTest::keyRelease(window->listView(), Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(TakeOpenPopup(), FileMenu());
}

// Two controls with one letter make Qt cycle the focus between them instead of acting.
TEST_F(KeyboardTest, EveryMenuAndButtonHasALetterOfItsOwn) {
    // QKeySequence is ordered, so it can key the map that records which text first claimed each
    // letter.
    std::map<QKeySequence, QString> owners;
    QStringList texts;
    for (QAction *popup : window->mainMenu()->actions()) texts << popup->text();
    // Hidden buttons are skipped, since their letters cannot clash with visible ones.
    for (QPushButton *button : window->findChildren<QPushButton *>())
        if (button->isVisible()) texts << button->text();
    for (const QString &text : texts) {
        const QKeySequence letter = QKeySequence::mnemonic(text);
        // Texts without an & carry no mnemonic and are skipped.
        if (letter.isEmpty()) continue;
        const auto [where, added] = owners.emplace(letter, text);
        EXPECT_TRUE(added) << text.toStdString() << " shares its letter with " << where->second.toStdString();
    }
    // At least twelve distinct letters guard against the search finding too few texts.
    EXPECT_GE(owners.size(), 12u) << "the three menus and the buttons";
}

// With the menu letters unique, Alt+T and Alt+P open Setting and Help.
TEST_F(KeyboardTest, AltLettersOpenTheSettingAndHelpMenus) {
    const QList<QAction *> popups = window->mainMenu()->actions();
    QTest::keyClick(window->listView(), Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(TakeOpenPopup(), popups[1]->menu());
    window->listView()->setFocus();
    QTest::keyClick(window->listView(), Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(TakeOpenPopup(), popups[2]->menu());
}

TEST_F(KeyboardTest, ConvertKeepsItsMnemonicAfterARun) {
    AddJobs(1, 1);  // its source does not exist: the run ends at once
    window->RefreshCommandStates();
    // A mnemonic presses the button at once and clicks it a moment later.
    QSignalSpy clicked(Button(IDC_CONVERT), &QPushButton::clicked);
    // Sent to the window, since a mnemonic is looked up across the whole window and not only in
    // the focused control.
    QTest::keyClick(window.get(), Qt::Key_V, Qt::AltModifier);
    EXPECT_TRUE(Button(IDC_CONVERT)->isDown()) << "Alt+V presses Convert";
    // The click comes later than the key, so the spy waits for it.
    ASSERT_TRUE(clicked.wait());
    WaitForRunEnd();
    // The label switched to Stop during the run. After the run, it must come back with its & so
    // that Alt+V still works.
    EXPECT_EQ(Button(IDC_CONVERT)->text(), QStringLiteral("Con&vert"));
    EXPECT_EQ(QKeySequence::mnemonic(Button(IDC_CONVERT)->text()), QKeySequence(Qt::ALT | Qt::Key_V));
}

}  // namespace
}  // namespace sonvera::test
