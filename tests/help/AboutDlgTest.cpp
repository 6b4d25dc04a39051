/*
 * Checks the about box. Its name line takes a version from an app.ini file in the folder given to
 * the constructor and falls back to a default when the file, section or key is missing or the file
 * cannot be read. Other tests check the box's template size and placement, its two link labels,
 * and how clicks and the OK, Enter and Escape keys behave. The link tests install recording
 * message and opener objects, so clicks are captured instead of launching anything; an opener
 * built with an argument makes opening fail, and the box then shows a warning.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "RecordingOpener.h"
#include "TestSupport.h"
#include "controls/CLinkLabel.h"
#include "resources/ProductLinks.h"
#include "resources/ids.h"
#include "ui/CAboutDlg.h"
#include "ui/DialogTemplate.h"

namespace sonvera::test {
namespace {

struct VersionCase {
    const char *name;
    const char *appIni;  // nullptr: no app.ini at all
    // The name line the dialog is expected to show.
    const char *nameLine;
};

void PrintTo(const VersionCase &c, std::ostream *os) { *os << c.name; }

class AboutVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(AboutVersionTest, NameLineShowsTheVersionFromAppIni) {
    const VersionCase &c = GetParam();
    QTemporaryDir folder;
    // With appIni null no file is written, so the folder stays empty.
    if (c.appIni) {
        QFile file(folder.filePath(QStringLiteral("app.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.appIni);
    }
    // Passes a folder prefix with a trailing slash, in which the dialog looks for app.ini.
    CAboutDlg dialog(folder.path().toStdString() + "/");
    EXPECT_EQ(dialog.NameLine().toStdString(), c.nameLine);
}

// Section and key names match in any case, blanks around '=' and CRLF line endings are tolerated,
// and the value is cut to 14 characters.
INSTANTIATE_TEST_SUITE_P(
    AppIni, AboutVersionTest,
    ::testing::Values(
        VersionCase{"Missing", nullptr, "Sonvera 1.0.1"},
        VersionCase{"WithoutTheKey", "[main]\nOther=3\n", "Sonvera 1.0.1"},
        VersionCase{"KeyInAnotherSection", "[other]\nAppVer=9.9\n", "Sonvera 1.0.1"},
        VersionCase{"Present", "[main]\nAppVer=2.4.6\n", "Sonvera 2.4.6"},
        VersionCase{"NamesInAnyCase", "[MAIN]\r\nappver = 3.0 beta\r\n", "Sonvera 3.0 beta"},
        VersionCase{"TwentyCharactersCutToFourteen", "[main]\nAppVer=12345678901234567890\n", "Sonvera 12345678901234"},
        VersionCase{"FourteenCharactersKept", "[main]\nAppVer=1.2.3-rc.45678\n", "Sonvera 1.2.3-rc.45678"}),
    [](const ::testing::TestParamInfo<VersionCase> &info) { return std::string(info.param.name); });

TEST(AboutVersion, BuildInstallsAppIniWithItsVersion) {
    // Reads the app.ini that the build put in the binary folder and compares it with the version
    // the test build was given.
    EXPECT_EQ(CAboutDlg::ReadVersion(BinDir()).toStdString(), SONVERA_TEST_VERSION);
}

TEST(AboutVersion, AnUnreadableAppIniShowsTheDefault) {
    QTemporaryDir folder;
    // A directory named app.ini cannot be read as a file.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("app.ini")));  // a folder where the file should be
    EXPECT_EQ(CAboutDlg::ReadVersion(folder.path().toStdString() + "/"), QStringLiteral("1.0.1"));
}

class AboutDlgTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    std::unique_ptr<CAboutDlg> dialog;

    // An empty temporary folder, so the box shows the default version.
    void SetUp() override { dialog = std::make_unique<CAboutDlg>(folder.path().toStdString() + "/"); }
    // Controls are found by an object name equal to their numeric id.
    QWidget *Control(int id) const { return dialog->findChild<QWidget *>(QString::number(id)); }
};

TEST_F(AboutDlgTest, TemplateCaptionSizeAndControls) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("About Sonvera"));
    EXPECT_EQ(dialog->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(dialog->font().pointSize(), 9);
    const DialogUnits units(dialog->font());
    EXPECT_EQ(dialog->size(), QSize(units.X(217), units.Y(111)));
    // A minimum size equal to the maximum size means the box cannot be resized.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());

    EXPECT_EQ(Control(ids::IDC_ABOUT_NAME)->geometry(), units.Rect(36, 7, 127, 8));
    // Id 1 is the OK button.
    auto *ok = qobject_cast<QPushButton *>(Control(1));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->geometry(), units.Rect(168, 5, 37, 13));

    // The links start at their template place and are sized to their text.
    EXPECT_EQ(dialog->HomepageLink()->objectName(), QString::number(ids::IDC_ABOUT_HOMEPAGE));
    EXPECT_EQ(dialog->SupportLink()->objectName(), QString::number(ids::IDC_ABOUT_SUPPORT));
    EXPECT_EQ(dialog->HomepageLink()->text(), QStringLiteral("Visit Sonvera homepage"));
    EXPECT_EQ(dialog->SupportLink()->text(), QStringLiteral("Technical Support"));
    // Only positions are checked, because the links' widths follow their text.
    EXPECT_EQ(dialog->HomepageLink()->pos(), units.Rect(30, 30, 180, 8).topLeft());
    EXPECT_EQ(dialog->SupportLink()->pos(), units.Rect(30, 60, 180, 8).topLeft());
    EXPECT_LT(dialog->HomepageLink()->width(), units.X(180));

    bool noticeFound = false;
    // A centred, non-empty label at y 97 counts as the notice line.
    for (QLabel *label : dialog->findChildren<QLabel *>())
        if (label->geometry().y() == units.Y(97) && (label->alignment() & Qt::AlignHCenter) && !label->text().isEmpty())
            noticeFound = true;
    EXPECT_TRUE(noticeFound);
}

TEST_F(AboutDlgTest, LinksPointAtTheHomepageAndTheSupportAddressUnderlined) {
    CLinkLabel *homepage = dialog->HomepageLink();
    CLinkLabel *support = dialog->SupportLink();
    EXPECT_EQ(homepage->Url(), QString::fromUtf8(links::kHomepage));
    EXPECT_EQ(support->Url(), QStringLiteral("mailto:") + QString::fromUtf8(links::kSupportEmail));
    EXPECT_EQ(homepage->toolTip(), homepage->Url());
    EXPECT_EQ(support->toolTip(), support->Url());
    EXPECT_EQ(homepage->Underline(), 1);
    EXPECT_TRUE(homepage->font().underline());
    EXPECT_TRUE(support->font().underline());
}

TEST_F(AboutDlgTest, ClickingTheLinksOpensTheirTargets) {
    RecordingMessages messages;
    RecordingOpener opener;
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // Clicks near the top-left corner so the click lands on the link's text.
    QTest::mouseClick(dialog->HomepageLink(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QTest::mouseClick(dialog->SupportLink(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_EQ(opener.opened[0], QUrl(QString::fromUtf8(links::kHomepage)));
    EXPECT_EQ(opener.opened[1].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(opener.opened[1].path(), QString::fromUtf8(links::kSupportEmail));
    // A link is marked visited only after it opens successfully.
    EXPECT_TRUE(dialog->HomepageLink()->IsVisited());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(dialog->isVisible()) << "a link leaves the box open";
}

// The box shows what a link could not open, and stays open.
TEST_F(AboutDlgTest, ALinkThatOpensNothingIsReportedInAWarningBox) {
    RecordingMessages messages;
    RecordingOpener opener(2);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QTest::mouseClick(dialog->SupportLink(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Unable to open hyperlink:\nThe specified file was not found."});
    // A failed open leaves the link unvisited.
    EXPECT_FALSE(dialog->SupportLink()->IsVisited());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(AboutDlgTest, OkEnterAndEscapeCloseTheBox) {
    // Key 0 stands for clicking OK; the box is shown again at the start of each round.
    for (int key : {0, int(Qt::Key_Return), int(Qt::Key_Escape)}) {
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        if (key == 0)
            QTest::mouseClick(qobject_cast<QPushButton *>(Control(1)), Qt::LeftButton);
        else
            QTest::keyClick(dialog.get(), Qt::Key(key));
        EXPECT_FALSE(dialog->isVisible()) << key;
    }
}

}  // namespace
}  // namespace sonvera::test
