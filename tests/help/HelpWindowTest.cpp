/*
 * Exercises the help window on the installed help pages: every page has a title and only links to
 * pages that exist, all reachable from the overview. ShowTopic opens a window with no owner or
 * reuses the open one, following links and going back through its browser; a missing help folder
 * still yields a visible window with a notice instead of a message box. WaitUntilClosed returns at
 * once with nothing open and otherwise only after the window closes. Placement is checked from two
 * corners of the screen so the whole frame fits the available area without shrinking more than
 * needed. The fixture closes any window a test left and flushes deferred deletions.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <set>

#include "TestSupport.h"
#include "ui/HelpWindow.h"

namespace sonvera::test {
namespace {

QString InstalledHelp() { return QString::fromStdString(BinDir()) + QStringLiteral("help/"); }

QString ReadAll(const QString &path) {
    QFile file(path);
    // An unreadable file gives an empty string, which then fails the title check for that page.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Closes the help window a test opened.
class HelpWindowTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (HelpWindow *window = HelpWindow::Current()) window->close();
        // Lets the close run its course, then delivers pending deferred deletions so no window
        // survives into the next test.
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST(HelpPages, EveryLinkOfTheInstalledPagesLeadsToAnInstalledPage) {
    const QDir help(InstalledHelp());
    ASSERT_TRUE(help.exists(QStringLiteral("Overview.htm")));
    // Captures a relative target before any fragment, e.g. href="Tags.htm#edit" gives "Tags.htm";
    // targets with a colon (schemes such as http: or mailto:) and pure "#…" links do not match.
    static const QRegularExpression link(QStringLiteral(R"(href="([^"#:]+)(#[^"]*)?")"));
    std::set<QString> linkedFromOverview;
    for (const QString &page : help.entryList({QStringLiteral("*.htm")}, QDir::Files)) {
        const QString text = ReadAll(help.filePath(page));
        EXPECT_TRUE(text.contains(QStringLiteral("<title>"))) << page.toStdString();
        for (auto it = link.globalMatch(text); it.hasNext();) {
            const QString target = it.next().captured(1);
            EXPECT_TRUE(help.exists(target)) << page.toStdString() << " links to missing " << target.toStdString();
            // Only the overview's links are collected, for the reachability check below.
            if (page == QStringLiteral("Overview.htm")) linkedFromOverview.insert(target);
        }
    }
    // The overview leads to every other page.
    for (const QString &page : help.entryList({QStringLiteral("*.htm")}, QDir::Files)) {
        if (page == QStringLiteral("Overview.htm")) continue;
        EXPECT_TRUE(linkedFromOverview.count(page)) << page.toStdString() << " is not reachable from the overview";
    }
}

TEST_F(HelpWindowTest, ShowsTheOverviewInAWindowWithoutOwner) {
    HelpWindow *window = HelpWindow::ShowTopic(InstalledHelp().toStdString(), QStringLiteral("Overview.htm"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->Source().toLocalFile().endsWith(QStringLiteral("help/Overview.htm")));
    EXPECT_EQ(window->Browser()->documentTitle(), QStringLiteral("Overview"));
    EXPECT_TRUE(window->Browser()->toPlainText().contains(QStringLiteral("batch audio converter")));
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("Overview")));
}

TEST_F(HelpWindowTest, FollowsALinkToAnotherPageAndBack) {
    HelpWindow *window = HelpWindow::ShowTopic(InstalledHelp().toStdString(), QStringLiteral("Overview.htm"));
    // A relative address resolves against the current page, so it reaches Converting.htm in the
    // same folder.
    window->Browser()->setSource(QUrl(QStringLiteral("Converting.htm")));
    EXPECT_TRUE(window->Source().toString().endsWith(QStringLiteral("Converting.htm")));
    EXPECT_TRUE(window->Browser()->toPlainText().contains(QStringLiteral("\"OK\"")));
    window->Browser()->backward();
    EXPECT_TRUE(window->Source().toString().endsWith(QStringLiteral("Overview.htm")));
}

TEST_F(HelpWindowTest, ShowingAgainReusesTheOpenWindow) {
    HelpWindow *first = HelpWindow::ShowTopic(InstalledHelp().toStdString(), QStringLiteral("Tags.htm"));
    HelpWindow *second = HelpWindow::ShowTopic(InstalledHelp().toStdString(), QStringLiteral("Overview.htm"));
    EXPECT_EQ(first, second);
    EXPECT_TRUE(second->Source().toString().endsWith(QStringLiteral("Overview.htm")));
}

TEST_F(HelpWindowTest, AMissingHelpFolderShowsANoticeWithoutAMessageBox) {
    RecordingMessages messages;
    QTemporaryDir folder;
    // The folder is new and empty, so its help subfolder does not exist.
    const std::string missing = folder.path().toStdString() + "/help/";
    HelpWindow *window = HelpWindow::ShowTopic(missing, QStringLiteral("Overview.htm"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The source still names the requested page even though the notice text is shown instead.
    EXPECT_TRUE(window->Source().toLocalFile().endsWith(QStringLiteral("help/Overview.htm")));
    EXPECT_TRUE(window->Browser()->toPlainText().contains(QStringLiteral("could not be found")));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(HelpWindowTest, WaitingReturnsOnceTheWindowIsClosed) {
    // With no window, WaitUntilClosed must not enter a loop that nothing would end.
    HelpWindow::WaitUntilClosed();  // nothing open: returns at once
    HelpWindow *window = HelpWindow::ShowTopic(InstalledHelp().toStdString(), QStringLiteral("Overview.htm"));
    // Queued so the close happens while WaitUntilClosed is waiting.
    QTimer::singleShot(0, window, &QWidget::close);
    HelpWindow::WaitUntilClosed();
    EXPECT_EQ(HelpWindow::Current(), nullptr);
}

// Wherever the window it is opened from stands, the help window opens wholly
// on the available part of that screen, its frame included. The run with a
// small screen (help_window_on_a_small_screen) is the one where the default
// size cannot fit.
TEST_F(HelpWindowTest, OpensWhollyOnTheAvailableScreen) {
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    for (const Qt::Corner corner : {Qt::TopLeftCorner, Qt::BottomRightCorner}) {
        QWidget opener;
        opener.resize(300, 200);
        // The bottom-right opener is 300x200 and placed 40 pixels in from that corner on both
        // axes.
        opener.move(corner == Qt::TopLeftCorner ? available.topLeft() : available.bottomRight() - QPoint(340, 240));
        opener.show();
        // Made active so the help window takes its place from this window.
        QApplication::setActiveWindow(&opener);
        HelpWindow *window = HelpWindow::ShowTopic(InstalledHelp().toStdString(), QStringLiteral("Overview.htm"));
        QApplication::processEvents();
        EXPECT_TRUE(available.contains(window->frameGeometry()))
            << "frame " << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
            << window->frameGeometry().width() << "x" << window->frameGeometry().height() << " on " << available.width()
            << "x" << available.height();
        // E.g. on a 1000-pixel-wide area the window must stay at least 500 wide; on wider areas at
        // least 640.
        EXPECT_GE(window->width(), std::min(640, available.width() / 2)) << "not shrunk more than needed";
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace sonvera::test
