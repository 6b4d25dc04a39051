/*
 * Checks what the main window's help commands do: the help-contents menu item and F1 open the
 * overview page in a help window with no owner, the homepage command and the about box agree on
 * one address, and the about box looks the same from both menus. A fixture builds and shows a main
 * window against settings in a temporary folder, and tears down both it and any help window left
 * open. Parameterised cases open each of the main window's modal dialogs in turn and click the
 * help window's Back button from inside that dialog's event loop, expecting the click to land. A
 * last test runs the whole program and checks that it waits for help to close before returning.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <memory>

#include "RecordingOpener.h"
#include "TestSupport.h"
#include "app/CConverterApp.h"
#include "controls/CLinkLabel.h"
#include "resources/ProductLinks.h"
#include "resources/ids.h"
#include "settings/OutputSettings.h"
#include "ui/CAboutDlg.h"
#include "ui/CConverterDlg.h"
#include "ui/HelpWindow.h"
#include "ui/MessageBoxes.h"

namespace sonvera::test {
namespace {

// What the modal about box showed before it was closed.
struct AboutSeen {
    // Set only when the timer found a CAboutDlg as the active modal widget, so a false value means
    // the box never appeared.
    bool shown = false;
    QString title;
    QString nameLine;
    QString homepage;
};

class HelpCommandsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    RecordingMessages messages;
    std::unique_ptr<CConverterDlg> window;

    // Settings go to a file in the per-test temporary folder, so no test reads or leaves behind a
    // real param.ini.
    void SetUp() override {
        RegisterAllComponents();
        settings().SetFilePath(folder.filePath(QStringLiteral("param.ini")).toStdString());
        window = std::make_unique<CConverterDlg>();
        ASSERT_TRUE(window->OnInitDialog());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window.reset();
        // The help window has no parent, so destroying the main window leaves it alive; it is
        // deleted here so the next test starts without one.
        if (HelpWindow *help = HelpWindow::Current()) delete help;
    }

    // Runs `open`, which shows the about box modally, and closes the box.
    AboutSeen SeeAbout(const std::function<void()> &open) {
        AboutSeen seen;
        // The timer fires from inside the modal loop that `open` enters, so the box is inspected
        // while it is still shown and rejecting it lets `open` return.
        QTimer::singleShot(0, [&seen] {
            auto *about = qobject_cast<CAboutDlg *>(QApplication::activeModalWidget());
            if (!about) return;
            seen.shown = true;
            seen.title = about->windowTitle();
            seen.nameLine = about->NameLine();
            seen.homepage = about->HomepageLink()->Url();
            about->reject();
        });
        open();
        return seen;
    }

    QString HelpSource() const {
        HelpWindow *help = HelpWindow::Current();
        // An empty string when no help window exists, so a comparison against it fails rather than
        // crashing.
        return help ? help->Source().toString() : QString();
    }
};

TEST_F(HelpCommandsTest, HelpContentAndF1OpenTheOverview) {
    EXPECT_TRUE(window->OnCommand(ids::ID_HELP_CONTENT));
    const QString fromMenu = HelpSource();
    EXPECT_TRUE(fromMenu.endsWith(QStringLiteral("help/Overview.htm"))) << fromMenu.toStdString();
    ASSERT_NE(HelpWindow::Current(), nullptr);
    // No parent, so the help window does not close or stay on top with the main window.
    EXPECT_EQ(HelpWindow::Current()->parentWidget(), nullptr);
    // Deleting the first window makes F1 create a fresh one, so the next comparison shows F1 opens
    // the same page itself rather than reusing the old window.
    delete HelpWindow::Current();

    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_EQ(HelpSource(), fromMenu);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(HelpCommandsTest, HelpWindowOutlivesTheMainWindow) {
    window->OnCommand(ids::ID_HELP_CONTENT);
    window.reset();
    ASSERT_NE(HelpWindow::Current(), nullptr);
    EXPECT_TRUE(HelpWindow::Current()->isVisible());
}

TEST_F(HelpCommandsTest, HomepageOpensTheSameAddressAsTheAboutBoxLink) {
    RecordingOpener opener;
    EXPECT_TRUE(window->OnCommand(ids::ID_HOMEPAGE));
    // The opener records each address handed to it, so exactly one entry means one open attempt.
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], QUrl(QString::fromUtf8(links::kHomepage)));

    const AboutSeen about = SeeAbout([this] { window->OnCommand(ids::ID_ABOUT); });
    // The about box's homepage link must carry the address the menu command opened.
    EXPECT_EQ(QUrl(about.homepage), opener.opened[0]);
}

TEST_F(HelpCommandsTest, AFailingHomepageShowsNothing) {
    // The opener is told to report a failure; the command must still try once and must show no
    // message box.
    RecordingOpener opener(opencode::NoAssociation);
    window->OnCommand(ids::ID_HOMEPAGE);
    EXPECT_EQ(opener.opened.size(), 1u);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(HelpCommandsTest, MenuAndSystemMenuShowTheSameAboutBox) {
    const AboutSeen fromMenu = SeeAbout([this] { window->OnCommand(ids::ID_ABOUT); });
    const AboutSeen fromSystemMenu = SeeAbout([this] { window->OnSysCommand(ids::IDM_ABOUTBOX); });
    ASSERT_TRUE(fromMenu.shown);
    ASSERT_TRUE(fromSystemMenu.shown);
    EXPECT_EQ(fromMenu.title, QStringLiteral("About Sonvera"));
    EXPECT_EQ(fromSystemMenu.title, fromMenu.title);
    // The test program's folder has no app.ini.
    EXPECT_EQ(fromMenu.nameLine, QStringLiteral("Sonvera 1.0.1"));
    EXPECT_EQ(fromSystemMenu.nameLine, fromMenu.nameLine);
}

// Counts the help window being blocked by a modal window.
class BlockedCounter : public QObject {
public:
    int blocked = 0;
    bool eventFilter(QObject *object, QEvent *event) override {
        // Returning false lets every event pass on; only WindowBlocked events aimed at a
        // HelpWindow are counted.
        if (event->type() == QEvent::WindowBlocked && qobject_cast<HelpWindow *>(object)) ++blocked;
        return false;
    }
};

// Each way the main window opens a dialog or a message box.
struct ModalCase {
    const char *name;
    std::function<void(CConverterDlg &)> open;
};

// gtest uses this to print a case by its name instead of dumping its bytes.
void PrintTo(const ModalCase &c, std::ostream *out) { *out << c.name; }

class HelpWhileADialogIsOpen : public HelpCommandsTest, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(HelpWhileADialogIsOpen, HelpStillTakesInput) {
    window->SetChoosers(nullptr);  // the real file and folder choosers
    ConvertJob job;
    job.sourcePath = "/music/a.mp3";
    window->jobs().Append(job);
    // A selected job gives the commands that act on the selection something to work on.
    window->jobs().setSelectedIndex(0);
    HelpWindow *help = HelpWindow::ShowTopic(BinDir() + "help/", QStringLiteral("Overview.htm"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    const QUrl overview = help->Source();
    // Moving to a second page enables Back, so a click that reaches the window returns to the
    // overview.
    help->Browser()->setSource(QUrl::fromLocalFile(QString::fromStdString(BinDir()) + "help/Tags.htm"));
    auto *back = help->findChild<QPushButton *>(QStringLiteral("back"));
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->isEnabled());

    bool dialogSeen = false;
    // Starts pessimistic, so it can only become false once a dialog was actually seen and the help
    // window checked.
    bool helpBlocked = true;
    QUrl helpPageWhileOpen;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialogSeen = true;
        helpBlocked = !help->windowHandle() || !help->isEnabled() || QApplication::activeModalWidget() == help;
        // A click on "Back" through the window system, where a blocked window drops it.
        QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, back->mapTo(help, back->rect().center()));
        QApplication::processEvents();
        helpPageWhileOpen = help->Source();
        dialog->reject();
    });
    GetParam().open(*window);

    ASSERT_TRUE(dialogSeen) << "no dialog was opened";
    EXPECT_FALSE(helpBlocked);
    // If the window was blocked, the click is dropped and the page stays on Tags.htm.
    EXPECT_EQ(helpPageWhileOpen, overview) << "the help window did not take the click";
}

const ModalCase kModalCases[] = {
    {"AboutBox", [](CConverterDlg &w) { w.OnCommand(ids::ID_ABOUT); }},
    {"Settings", [](CConverterDlg &w) { w.OnCommand(ids::IDC_SETTING); }},
    {"OutputFileName", [](CConverterDlg &w) { w.OnCommand(ids::ID_OUTPUT_FILE_NAME_SETTING); }},
    {"TagEditor", [](CConverterDlg &w) { w.OnCommand(ids::IDC_EDIT_TAG); }},
    {"FileChooser", [](CConverterDlg &w) { w.OnCommand(ids::IDC_ADD_FILES); }},
    {"FolderChooser", [](CConverterDlg &w) { w.OnCommand(ids::IDC_CHANGE_FOLDER); }},
    {"MessageBox",
     [](CConverterDlg &) {
         MessageBoxes boxes;
         boxes.Show("a message", MessageIcon::Information);
     }},
};
INSTANTIATE_TEST_SUITE_P(Dialogs, HelpWhileADialogIsOpen, ::testing::ValuesIn(kModalCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(HelpWhileRunning, TheRunningMainWindowDoesNotBlockHelpAndTheProgramWaitsForIt) {
    RecordingMessages messages;
    QTemporaryDir folder;
    settings().SetFilePath(folder.filePath(QStringLiteral("param.ini")).toStdString());
    BlockedCounter counter;
    // Installed on the application, the filter sees WindowBlocked events for every window the
    // program shows.
    qApp->installEventFilter(&counter);
    bool helpOpenAfterMainClosed = false;

    // Queued before the program starts, this runs once its event loop spins and the main window is
    // visible.
    QTimer::singleShot(0, [&] {
        CConverterDlg *main = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<CConverterDlg *>(widget); dialog && dialog->isVisible()) main = dialog;
        ASSERT_NE(main, nullptr);
        main->OnCommand(ids::ID_HELP_CONTENT);
        main->reject();
        // A second pass of the loop, after the main window has gone, checks help is still up and
        // then closes it so the program can end.
        QTimer::singleShot(0, [&] {
            HelpWindow *help = HelpWindow::Current();
            helpOpenAfterMainClosed = help && help->isVisible();
            if (help) help->close();
        });
    });
    CConverterApp app(BinDir());
    // Returns only after both the main window and help are closed.
    EXPECT_EQ(app.InitInstance(), exitcode::Normal);
    qApp->removeEventFilter(&counter);

    EXPECT_EQ(counter.blocked, 0);
    EXPECT_TRUE(helpOpenAfterMainClosed);
    EXPECT_EQ(HelpWindow::Current(), nullptr) << "the program ends only once help is closed";
}

}  // namespace
}  // namespace sonvera::test
