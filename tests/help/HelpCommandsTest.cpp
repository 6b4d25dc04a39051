#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "RecordingOpener.h"
#include "TestSupport.h"
#include "controls/CLinkLabel.h"
#include "resources/ProductLinks.h"
#include "resources/ids.h"
#include "settings/OutputSettings.h"
#include "ui/CAboutDlg.h"
#include "ui/CConverterDlg.h"
#include "ui/HelpWindow.h"

namespace sonvera::test {
namespace {

// What the modal about box showed before it was closed.
struct AboutSeen {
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
        if (HelpWindow *help = HelpWindow::Current()) delete help;
    }

    // Runs `open`, which shows the about box modally, and closes the box.
    AboutSeen SeeAbout(const std::function<void()> &open) {
        AboutSeen seen;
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
        return help ? help->Source().toString() : QString();
    }
};

TEST_F(HelpCommandsTest, HelpContentAndF1OpenTheOverview) {
    EXPECT_TRUE(window->OnCommand(ids::ID_HELP_CONTENT));
    const QString fromMenu = HelpSource();
    EXPECT_TRUE(fromMenu.endsWith(QStringLiteral("help/Overview.htm"))) << fromMenu.toStdString();
    ASSERT_NE(HelpWindow::Current(), nullptr);
    EXPECT_EQ(HelpWindow::Current()->parentWidget(), nullptr);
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
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], QUrl(QString::fromUtf8(links::kHomepage)));

    const AboutSeen about = SeeAbout([this] { window->OnCommand(ids::ID_ABOUT); });
    EXPECT_EQ(QUrl(about.homepage), opener.opened[0]);
}

TEST_F(HelpCommandsTest, AFailingHomepageShowsNothing) {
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

}  // namespace
}  // namespace sonvera::test
