// After adding, the status line tells what could not be added and why, and
// folders are walked without the output folder.
#include <QLabel>
#include <filesystem>

#include "FileSystemFaults.h"
#include "MainWindowFixture.h"
#include "UnaddableSources.h"
#include "ui/StatusLine.h"

namespace sonvera::test {
namespace {

using namespace ids;

namespace fs = std::filesystem;

class AddingReportTest : public MainWindowTest {
protected:
    QString StatusText() const { return window->statusLine()->text(); }
    // What the user sees on hovering the text.
    QString StatusTooltip() const {
        const QLabel *label = window->statusLine()->findChild<QLabel *>(QStringLiteral("statusText"));
        return label ? label->toolTip() : QStringLiteral("(no label)");
    }
    std::string Path(const char *name) const { return folder.filePath(QString::fromUtf8(name)).toStdString(); }
};

TEST_F(AddingReportTest, TheStatusLineCountsWhatCouldNotBeAddedAndItsTooltipSaysWhy) {
    const UnaddableAlbum album = MakeUnaddableAlbum(Path("album"));
    choosers.folder = album.folder;
    {
        // The walk and the probes run on threads started from here, without root's power over permissions.
        PermissionsApply permissions;
        if (!permissions.ok()) {
            UnlockUnaddableAlbum(album);
            GTEST_SKIP() << permissions.reason();
        }
        window->OnCommand(IDC_ADD_FOLDER);
        WaitForAdding();
    }
    UnlockUnaddableAlbum(album);

    ASSERT_EQ(window->jobs().Count(), 1);
    EXPECT_EQ(window->jobs().At(0)->sourcePath, album.good);
    EXPECT_EQ(StatusText(), QStringLiteral("6 files could not be added"));
    const QStringList lines = StatusTooltip().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(album.refused.size())) << StatusTooltip().toStdString();
    for (std::size_t i = 0; i < album.refused.size(); ++i) {
        const std::string line = lines[static_cast<qsizetype>(i)].toStdString();
        const std::string named = album.refused[i].path + " \u2014 ";
        ASSERT_EQ(line.rfind(named, 0), 0u) << line;
        EXPECT_TRUE(ReasonMatches(line.substr(named.size()), album.refused[i])) << line;
    }
    for (const std::string &other : album.skipped)
        EXPECT_FALSE(StatusTooltip().contains(QString::fromStdString(other))) << other;
    EXPECT_TRUE(messages.shown.empty()) << "a line, not a message box";

    // A chosen file is reported alike; the next adding replaces the report.
    choosers.files = {album.good, album.folder + "/empty.wav"};
    window->OnCommand(IDC_ADD_FILES);
    WaitForAdding();
    EXPECT_EQ(StatusText(), QStringLiteral("1 file could not be added"));
    EXPECT_EQ(StatusTooltip(), QString::fromStdString(album.folder + "/empty.wav \u2014 Empty file"));
    choosers.files = {album.good};
    window->OnCommand(IDC_ADD_FILES);
    WaitForAdding();
    EXPECT_EQ(StatusText(), QString());
    EXPECT_EQ(StatusTooltip(), QString());
    EXPECT_EQ(window->jobs().Count(), 3);
}

// A folder of thousands of broken files must not give a tooltip taller than the screen.
TEST_F(AddingReportTest, TheTooltipListsTheFirstOnesAndCountsTheRest) {
    fs::create_directories(Path("empty"));
    for (int i = 1; i <= 40; ++i) WriteBytes(Path("empty") + "/" + std::to_string(i) + ".wav", "");
    choosers.folder = Path("empty");
    window->OnCommand(IDC_ADD_FOLDER);
    WaitForAdding();
    EXPECT_EQ(StatusText(), QStringLiteral("40 files could not be added"));
    const QStringList lines = StatusTooltip().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 26);
    EXPECT_EQ(lines.front().toStdString(), Path("empty") + "/1.wav \u2014 Empty file");
    EXPECT_EQ(lines.back(), QStringLiteral("\u2026 and 15 more"));
}

TEST_F(AddingReportTest, AddFolderAndDropsLeaveOutTheOutputFolder) {
    const std::string lib = Path("lib");
    fs::create_directories(lib + "/out/Album");
    MakeTone(lib + "/a.wav", 0.2, 8000, 1, {"-c:a", "pcm_s16le"});
    fs::copy_file(lib + "/a.wav", lib + "/out/Album/a.wav");
    fs::create_directory_symlink(lib + "/out", Path("out link"));
    // The output folder as the user set it: through a link, with a trailing slash.
    window->SetOutputFolderText(Path("out link") + "/");
    choosers.folder = lib;
    window->OnCommand(IDC_ADD_FOLDER);
    WaitForAdding();
    window->OnDropFiles({QString::fromStdString(lib)});
    WaitForAdding();
    ASSERT_EQ(window->jobs().Count(), 2);
    EXPECT_EQ(window->jobs().At(0)->sourcePath, lib + "/a.wav");
    EXPECT_EQ(window->jobs().At(1)->sourcePath, lib + "/a.wav");
    EXPECT_EQ(StatusText(), QString());
}

}  // namespace
}  // namespace sonvera::test
