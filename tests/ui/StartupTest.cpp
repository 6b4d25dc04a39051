/*
 * Exercises the converter's start-up from end to end. Each test builds a temporary application
 * folder of library links, constructs CConverterApp on it and calls InitInstance, which either
 * stops with an exit code and recorded message boxes or shows the main window. RecordingMessages
 * collects every message box text so the exact list can be compared. Whether param.ini exists
 * afterwards tells whether settings were saved. Tests that need the running window post zero-delay
 * timers before InitInstance; those timers fire while InitInstance is still running the window,
 * and they close it so the call can return.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "TestSupport.h"
#include "app/CConverterApp.h"
#include "app/ComponentLibraries.h"
#include "components/ComponentRegistry.h"
#include "controls/CXListCtrl.h"
#include "jobs/AddingEngine.h"
#include "jobs/JobListView.h"
#include "settings/OutputSettings.h"
#include "ui/CConverterDlg.h"
#include "ui/StatusLine.h"

namespace sonvera::test {
namespace {

// An application folder holding links to the real libraries, with some of
// them missing or replaced.
class AppFolder {
public:
    // Links each name in kComponentLibraries into the folder, skipping names in missing and
    // pointing a replaced name at its given target instead of BinDir() + name. For example,
    // Replace("NCTWMAFile2.so", fake) links that name to the fake library. The shared settings are
    // then pointed at param.ini here, so a test can check whether saving created it.
    explicit AppFolder(const std::map<std::string, std::string> &replacements = {},
                       const std::vector<std::string> &missing = {}) {
        for (const char *name : kComponentLibraries) {
            if (std::find(missing.begin(), missing.end(), name) != missing.end()) continue;
            const auto replaced = replacements.find(name);
            const std::string target = replaced != replacements.end() ? replaced->second : BinDir() + name;
            QFile::link(QString::fromStdString(target), dir_.filePath(QString::fromUtf8(name)));
        }
        settings().SetFilePath(SettingsFile());
    }
    // The trailing slash lets callers append a library name directly, as the expected
    // "LoadLibrary:" message is built.
    std::string Path() const { return dir_.path().toStdString() + "/"; }
    std::string SettingsFile() const { return dir_.filePath(QStringLiteral("param.ini")).toStdString(); }

private:
    // QTemporaryDir deletes the folder, links and settings file included, when the AppFolder is
    // destroyed.
    QTemporaryDir dir_;
};

std::map<std::string, std::string> Replace(const std::string &name, const std::string &by) { return {{name, by}}; }

// Counts a CConverterDlg whether visible or not, unlike ShownMainWindow, so a hidden window built
// before the failure also fails the test.
bool AnyMainWindowShown() {
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<CConverterDlg *>(widget)) return true;
    return false;
}

TEST(Startup, MissingLibraryStopsBeforeAnyWindow) {
    RecordingMessages messages;
    AppFolder folder({}, {"ZOVDuvuvAraruruzeze2.so"});
    CConverterApp app(folder.Path());
    EXPECT_EQ(app.InitInstance(), exitcode::RegistrationFailed);
    EXPECT_EQ(messages.shown,
              std::vector<std::string>({"LoadLibrary:" + folder.Path() + "ZOVDuvuvAraruruzeze2.so failed!"}));
    EXPECT_FALSE(AnyMainWindowShown());
    // No settings file means the failed start wrote no settings.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder.SettingsFile())));
}

TEST(Startup, LibraryWithoutRegistrationExportStops) {
    RecordingMessages messages;
    AppFolder folder(Replace("ZOVAudioDesign2.so", SONVERA_FAKE_NO_EXPORT));
    CConverterApp app(folder.Path());
    EXPECT_NE(app.InitInstance(), 0);
    EXPECT_EQ(messages.shown,
              std::vector<std::string>({"DllRegisterServer failed:" + folder.Path() + "ZOVAudioDesign2.so"}));
}

TEST(Startup, ComponentThatCannotBeCreatedEndsWithoutSavingSettings) {
    RecordingMessages messages;
    AppFolder folder(Replace("NCTWMAFile2.so", SONVERA_FAKE_REGISTERS_NOTHING));
    // The registry is process-wide, so this removal also affects later tests in the same run.
    ComponentRegistry::instance().Unregister(clsid::WMAFile2);
    CConverterApp app(folder.Path());
    EXPECT_EQ(app.InitInstance(), exitcode::StartFailed);
    EXPECT_EQ(messages.shown, std::vector<std::string>({"Can't create WMAFile2 control"}));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder.SettingsFile())));
}

TEST(Startup, BothReadersFailWithTheSameMessage) {
    // Re-registers every class first, because earlier tests unregister classes in the shared
    // registry.
    RegisterAllComponents();
    RecordingMessages messages;
    AppFolder folder;
    ComponentRegistry::instance().Unregister(clsid::AudioFile2);
    CConverterDlg window;
    // OnInitDialog is called directly without an application; it returns false when the AudioFile2
    // control cannot be created.
    EXPECT_FALSE(window.OnInitDialog());
    EXPECT_EQ(messages.shown, std::vector<std::string>({"Can't create AudioFile2 control"}));
}

// The main window the program shows: a top-level window, modal to nothing.
CConverterDlg *ShownMainWindow() {
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<CConverterDlg *>(widget); window && window->isVisible()) {
            // A modal window records a non-fatal failure but is still returned, so the test goes
            // on.
            EXPECT_EQ(window->windowModality(), Qt::NonModal);
            return window;
        }
    return nullptr;
}

TEST(Startup, NormalCloseExitsWithZeroAndSavesSettings) {
    RecordingMessages messages;
    AppFolder folder;
    CConverterApp app(folder.Path());
    bool sawWindow = false;
    // The timer only fires once InitInstance runs the event loop with the window shown; command
    // 32775 is then sent, and InitInstance is expected to return 0.
    QTimer::singleShot(0, [&] {
        auto *window = ShownMainWindow();
        sawWindow = window != nullptr;
        if (window) window->OnCommand(32775);
    });
    EXPECT_EQ(app.InitInstance(), 0);
    EXPECT_TRUE(sawWindow);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(folder.SettingsFile())));
}

TEST(Startup, PathsFromTheCommandLineBecomeRowsOnceTheWindowRuns) {
    RecordingMessages messages;
    AppFolder folder;
    QTemporaryDir sources;
    const auto path = [&](const char *name) { return sources.filePath(QString::fromUtf8(name)); };
    ASSERT_TRUE(QDir(sources.path()).mkpath(QStringLiteral("album/empty")));
    MakeTone(path("first.wav").toStdString(), 1, 44100, 2);
    MakeTone(path("album/inner.ogg").toStdString(), 1, 44100, 2);
    MakeTone(path("läst.mp3").toStdString(), 1, 44100, 1);
    WriteBytes(path("notes.txt").toStdString(), "not audio");

    CConverterApp app(folder.Path());
    // Files go in as a drop adds them (notes.txt is left out quietly, a
    // missing file is named under the list); a folder is walked where it is named.
    app.SetStartupPaths({path("first.wav"), path("notes.txt"), path("album"), path("missing.mp3"), path("läst.mp3")});
    std::vector<std::string> paths;
    std::vector<std::string> shownPaths;
    // Starts at 0, so a final -1 can only have come from the window.
    int selected = 0;
    QString status;
    // Posted before the window posts its adding, so this looks once the adding has started.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            auto *window = ShownMainWindow();
            if (!window) return;
            // Captures window by value because look runs later, after the enclosing lambda and its
            // local have gone.
            const auto look = [&, window] {
                for (int i = 0; i < window->jobs().Count(); ++i) {
                    paths.push_back(window->jobs().At(i)->sourcePath);
                    shownPaths.push_back(window->listView()->GetCellText(i, column::Path));
                }
                selected = window->jobs().selectedIndex();
                status = window->statusLine()->text();
                // Closing inside look lets InitInstance return only after everything has been
                // read.
                window->OnCommand(32775);
            };
            EXPECT_TRUE(window->Adding());
            // The window's own handler ran first: the rows are in and the window unlocked.
            QObject::connect(&window->addingEngine(), &AddingEngine::finished, window, look, Qt::SingleShotConnection);
        });
    });
    EXPECT_EQ(app.InitInstance(), 0);
    // The walked folder contributes only inner.ogg, since album/empty holds nothing; notes.txt and
    // missing.mp3 give no rows. Order follows the given paths, and the shown cell must match the
    // source path exactly, including the non-ASCII name.
    const std::vector<std::string> expected = {path("first.wav").toStdString(), path("album/inner.ogg").toStdString(),
                                               path("läst.mp3").toStdString()};
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(shownPaths, expected);
    EXPECT_EQ(selected, -1) << "a drop leaves the selection where it was";
    EXPECT_TRUE(messages.shown.empty()) << "no box at start-up";
    // A single missing path is named without a count.
    EXPECT_EQ(status, QStringLiteral("Not found, so not added: ") + path("missing.mp3"));
}

TEST(Startup, PathsThatAreAllMissingAreNamedUnderTheList) {
    RecordingMessages messages;
    AppFolder folder;
    QTemporaryDir sources;
    const QStringList missing = {sources.filePath(QStringLiteral("gone.mp3")),
                                 sources.filePath(QStringLiteral("gone"))};
    CConverterApp app(folder.Path());
    app.SetStartupPaths(missing);
    QString status;
    // Starts true so that false proves the window reported no adding in progress, as none of the
    // paths exists.
    bool adding = true;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            auto *window = ShownMainWindow();
            if (!window) return;
            status = window->statusLine()->text();
            adding = window->Adding();
            window->OnCommand(32775);
        });
    });
    EXPECT_EQ(app.InitInstance(), 0);
    EXPECT_FALSE(adding);
    // With two missing paths the status starts with the count and joins the paths with ", ".
    EXPECT_EQ(status, QStringLiteral("2 not found, so not added: ") + missing.join(QStringLiteral(", ")));
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace sonvera::test
