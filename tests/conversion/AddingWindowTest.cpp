/*
 * Drives the main window's adding commands, dropped files and the lock that adding puts on the
 * window, through the MainWindowTest fixture. Its choosers record each title, file filter and
 * start folder and hand back the files or folder set in them beforehand, and WaitForAdding waits
 * for adding to end. AddingLockTest hooks the adding engine so that the probe of the second file
 * blocks on a Checkpoint, which holds the window mid-add until the test releases it.
 */
#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <functional>

#include "MainWindowFixture.h"
#include "resources/ids.h"
#include "ui/StatusLine.h"

namespace sonvera::test {
namespace {

using namespace ids;

namespace fs = std::filesystem;

class AddingWindowTest : public MainWindowTest {
protected:
    // Writes a one-second mono 22050 Hz tone with the given codec arguments under the test folder,
    // creating its parent folders first, and returns its path.
    std::string make(const std::string &name, const std::vector<std::string> &codec) {
        const std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
        fs::create_directories(fs::path(path).parent_path());
        MakeTone(path, 1.0, 22050, 1, codec);
        return path;
    }
};

TEST_F(AddingWindowTest, AddFilesAppendsInOrderAndSelectsTheLast) {
    // Leaves two jobs in the list, as the added files landing at indices 2 to 4 show.
    AddJobs(2, 2);
    const std::string a = make("a.wav", {"-c:a", "pcm_s16le"});
    const std::string bad = folder.filePath("bad.mp3").toStdString();
    // A file with an audio extension but text content: the expected count of five is the two jobs
    // plus a, b and c, so it is left out, and no message box is shown.
    std::ofstream(bad) << "no audio here";
    // The mixed-case extension is still accepted as a source.
    const std::string b = make("talk.Wma", {"-c:a", "wmav2"});
    const std::string c = make("c.ogg", {"-c:a", "libvorbis"});
    choosers.files = {a, bad, b, c};

    window->OnCommand(IDC_ADD_FILES);
    WaitForAdding();

    EXPECT_EQ(choosers.titles, std::vector<std::string>{"Add audio files"});
    ASSERT_EQ(window->jobs().Count(), 5) << "the file that cannot be opened is left out; the status line names it";
    EXPECT_EQ(window->jobs().At(2)->sourcePath, a);
    EXPECT_EQ(window->jobs().At(3)->sourcePath, b);
    EXPECT_EQ(window->jobs().At(4)->sourcePath, c);
    EXPECT_EQ(window->jobs().selectedIndex(), 4);
    EXPECT_EQ(window->listView()->GetSelectedRow(), 4);
    EXPECT_EQ(window->listView()->GetCellText(3, 1), b);
    EXPECT_EQ(window->listView()->GetCellText(3, 4), "--");
    EXPECT_EQ(window->listView()->GetCheckState(3, 0), CellCheck::Checked);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(Button(IDC_CONVERT)->isEnabled());
}

TEST_F(AddingWindowTest, CancelledChoosersChangeNothing) {
    // Nothing is set in the choosers, so both commands meet a cancelled chooser; each still
    // records its title.
    AddJobs(1, 1);
    window->OnCommand(IDC_ADD_FILES);
    window->OnCommand(IDC_ADD_FOLDER);
    EXPECT_EQ(window->jobs().Count(), 1);
    EXPECT_EQ(choosers.titles, (std::vector<std::string>{"Add audio files", "Select Directory."}));
}

// The classic entries stay as they were, the first one selected; the other
// audio types come in one entry after them, cue sheets in the last.
TEST_F(AddingWindowTest, AddFilesOffersTheOtherAudioTypesAfterTheClassicEntries) {
    window->OnCommand(IDC_ADD_FILES);
    ASSERT_EQ(choosers.fileFilters.size(), 1u);
    // The filter keeps the pipe-separated form that TranslateFileFilter reads: each name followed
    // by its semicolon-separated patterns, closed by an empty entry.
    EXPECT_EQ(choosers.fileFilters[0],
              "All suported files|*.mp3;*.mp2;*.mp1;*.wav;*.wma;*.ogg;*.avi;*.mpc;*.mp+|"
              "MPEG files(*.mp3, *.mp2, *.mp1)|*.mp3;*.mp2;*.mp1|"
              "WMA files(*.wma)|*.wma|"
              "Wav files(*.wav)|*.wav|"
              "Ogg Vorbis files(*.ogg)|*.ogg|"
              "AVI files(*.avi)|*.avi|"
              "MMPlus files(*.mpc, *.mp+)|*.mpc;*.mp+|"
              "Other audio files(*.flac, *.oga, *.opus, *.m4a, *.mp4, *.wv, *.aif, *.aiff, *.aifc, *.ape, *.mpga, "
              "*.f4a, *.m4v, *.f4v, *.lrv, *.divx, *.avf, *.mpp, *.wvp, *.aiffc)|"
              "*.flac;*.oga;*.opus;*.m4a;*.mp4;*.wv;*.aif;*.aiff;*.aifc;*.ape;*.mpga;*.f4a;*.m4v;*.f4v;*.lrv;*.divx;"
              "*.avf;*.mpp;*.wvp;*.aiffc|"
              "Cue sheets(*.cue)|*.cue|"
              "|");
}

// The choosers open in the music folder, then where the last source came from;
// "Change..." opens at the output folder.
TEST_F(AddingWindowTest, ChoosersStartInTheMusicFolderThenTheLastOneUsed) {
    QTemporaryDir config;
    const QString music = folder.filePath("Tunes");
    fs::create_directories(music.toStdString());
    // A user-dirs.dirs in a fresh config folder points the music folder at Tunes below the test
    // folder.
    std::ofstream(config.filePath("user-dirs.dirs").toStdString())
        << "XDG_MUSIC_DIR=\"" << music.toStdString() << "\"\n";
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // The previous value is kept so it can be restored before the checks, leaving later tests the
    // environment as it was.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());

    // With no files set this chooser is cancelled, so the next one still starts in the music
    // folder.
    window->OnCommand(IDC_ADD_FILES);
    const std::string source = make("albums/one/a.wav", {"-c:a", "pcm_s16le"});
    choosers.files = {source};
    window->OnCommand(IDC_ADD_FILES);
    WaitForAdding();
    window->OnCommand(IDC_ADD_FOLDER);
    WaitForAdding();
    window->SetOutputFolderText(folder.filePath("out/").toStdString());
    window->OnCommand(IDC_CHANGE_FOLDER);
    if (hadConfig)
        qputenv("XDG_CONFIG_HOME", oldConfig);
    else
        qunsetenv("XDG_CONFIG_HOME");

    // Four choosers, four start folders: music twice, because the first chooser added nothing,
    // then the folder of the source added second, then the output folder text as set.
    EXPECT_EQ(choosers.startFolders, (std::vector<std::string>{music.toStdString(), music.toStdString(),
                                                               folder.filePath("albums/one").toStdString(),
                                                               folder.filePath("out/").toStdString()}));
}

TEST_F(AddingWindowTest, AddFolderWalksItAndSelectsTheLast) {
    make("tree/a.mp3", {"-c:a", "libmp3lame"});
    make("tree/sub/b.ogg", {"-c:a", "libvorbis"});
    std::ofstream(folder.filePath("tree/readme.txt").toStdString()) << "x";
    choosers.folder = folder.filePath("tree").toStdString();
    window->OnCommand(ID_ADD_FOLDER);
    WaitForAdding();
    // Two jobs: readme.txt is left out, while b.ogg one folder down is found.
    ASSERT_EQ(window->jobs().Count(), 2);
    EXPECT_EQ(window->jobs().selectedIndex(), 1);
    // Each job knows its place below the added folder, for outputs that keep it.
    EXPECT_EQ(window->jobs().At(0)->relativeFolder, "");
    EXPECT_EQ(window->jobs().At(1)->relativeFolder, "sub");
}

TEST_F(AddingWindowTest, DroppedFilesAreAddedAndTheSelectionStays) {
    AddJobs(2, 2);
    window->jobs().setSelectedIndex(0);
    const std::string a = make("drop a.wav", {"-c:a", "pcm_s16le"});
    // A space and a '#' in the names, and a folder named like an MP3: four jobs means both files
    // came in and the folder did not.
    const std::string b = make("drop#b.mp3", {"-c:a", "libmp3lame"});
    fs::create_directories(folder.filePath("dir.mp3").toStdString());
    window->OnDropFiles({QString::fromStdString(a), folder.filePath("dir.mp3"), QString::fromStdString(b)});
    WaitForAdding();
    ASSERT_EQ(window->jobs().Count(), 4);
    EXPECT_EQ(window->jobs().At(2)->sourcePath, a);
    EXPECT_EQ(window->jobs().At(3)->sourcePath, b);
    // Unlike the chooser commands, a drop leaves the selection where it was.
    EXPECT_EQ(window->jobs().selectedIndex(), 0);
}

// Adding holds the second file in its probe: the first row is in, the window
// counts it, and every command that changes the jobs or the settings waits.
class AddingLockTest : public AddingWindowTest {
protected:
    void SetUp() override {
        AddingWindowTest::SetUp();
        // One worker makes the files go one at a time, so holding the second keeps the third from
        // starting.
        window->addingEngine().SetComponentClasses(hooked.classes());
        window->addingEngine().SetWorkerCount(1);
        // Only the source ending in 2.wav arrives at the checkpoint, holding that worker until the
        // test releases it.
        hooked.hooks.beforeOpen = [this](const std::string &source) {
            if (EndsWith(source, "2.wav")) second->Arrive();
        };
        files.push_back(make("set/1.wav", {"-c:a", "pcm_s16le"}));
        for (const char *name : {"set/2.wav", "set/3.wav"}) {
            files.push_back(folder.filePath(QString::fromUtf8(name)).toStdString());
            // Files 2 and 3 are byte copies of the first, so each probes like it.
            fs::copy_file(files.front(), files.back());
        }
        choosers.folder = folder.filePath("set").toStdString();
    }
    // Starts adding the folder and returns once the first row is shown.
    void AddUntilTheSecondFile() {
        window->OnCommand(IDC_ADD_FOLDER);
        // Returns once the worker holds the second file; processing events then brings the first
        // row into the window.
        ASSERT_TRUE(second->WaitForArrivals());
        QApplication::processEvents();
        ASSERT_EQ(window->jobs().Count(), 1);
    }
    // The line under the list: its text and its one button, whatever else it holds.
    QString StatusText() const {
        const QLabel *label = window->statusLine()->findChild<QLabel *>();
        // A hidden status line reads as empty text, so tests compare with QString() for nothing
        // shown.
        return label && window->statusLine()->isVisible() ? label->text() : QString();
    }
    QPushButton *StatusButton() const { return window->statusLine()->findChild<QPushButton *>(); }
    // Held by pointer so a test can put in a fresh checkpoint once an earlier one has been
    // released.
    std::unique_ptr<Checkpoint> second = std::make_unique<Checkpoint>();
    std::vector<std::string> files;
};

TEST_F(AddingLockTest, TheWindowIsLockedWhileAddingAndUnlockedAfter) {
    AddUntilTheSecondFile();
    EXPECT_TRUE(window->Adding());
    EXPECT_EQ(StatusText(), QString::fromUtf8("Adding\u2026 1 file"));
    ASSERT_TRUE(StatusButton());
    EXPECT_TRUE(StatusButton()->isVisible());
    EXPECT_EQ(StatusButton()->text(), QStringLiteral("Cancel"));
    for (int id : {IDC_ADD_FILES, IDC_ADD_FOLDER, IDC_REMOVE, IDC_CLEAR, IDC_MOVE_UP, IDC_MOVE_DOWN, IDC_EDIT_TAG,
                   IDC_SETTING, IDC_CHANGE_FOLDER, IDC_CONVERT})
        EXPECT_FALSE(Button(id)->isEnabled()) << id;
    EXPECT_FALSE(window->formatSelector()->isEnabled());
    for (int command : {ID_ADD_FILES, ID_ADD_FOLDER, ID_CLEAR, ID_OUTPUT_FORMAT_SETTING, ID_OUTPUT_FILE_NAME_SETTING})
        EXPECT_EQ(window->MenuCommandState(command), 0) << command;
    // Commands that come anyway are refused: no chooser opens, nothing runs.
    choosers.files = {files[0]};
    // The only title recorded stays that of the folder chooser that started the adding, and
    // Converting stays false: neither command ran.
    window->OnCommand(ID_ADD_FILES);
    window->OnCommand(IDC_CONVERT);
    EXPECT_EQ(choosers.titles, std::vector<std::string>{"Select Directory."});
    EXPECT_FALSE(window->Converting());
    // A drag is refused as it enters.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(files[0]))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Starting from not accepted, the event reads refused only if the window does not accept it on
    // entry.
    enter.setAccepted(false);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());

    // Releasing lets the second and third files through; the third is then last and selected.
    second->Release();
    WaitForAdding();
    EXPECT_FALSE(window->Adding());
    EXPECT_EQ(StatusText(), QString());
    EXPECT_FALSE(StatusButton()->isVisible());
    ASSERT_EQ(window->jobs().Count(), 3);
    EXPECT_EQ(window->jobs().At(2)->sourcePath, files[2]);
    EXPECT_EQ(window->jobs().selectedIndex(), 2);
    for (int id : {IDC_ADD_FILES, IDC_ADD_FOLDER, IDC_REMOVE, IDC_CLEAR, IDC_SETTING, IDC_CHANGE_FOLDER, IDC_CONVERT})
        EXPECT_TRUE(Button(id)->isEnabled()) << id;
    EXPECT_TRUE(window->formatSelector()->isEnabled());
}

TEST_F(AddingLockTest, EscapeOrCancelStopsAddingAndKeepsTheRowsIn) {
    const struct {
        const char *how;
        std::function<void(CConverterDlg &)> cancel;
    } ways[] = {
        {"Escape", [](CConverterDlg &w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"Cancel", [](CConverterDlg &w) { w.statusLine()->findChild<QPushButton *>()->click(); }},
    };
    for (const auto &way : ways) {
        window->jobs().Clear();
        // Each way starts from an empty list and a fresh checkpoint, since the previous one was
        // released.
        second = std::make_unique<Checkpoint>();
        AddUntilTheSecondFile();
        way.cancel(*window);
        // The held worker is released after the cancel, so a single row shows the second and third
        // files were not added.
        second->Release();
        WaitForAdding();
        // Escape stops the adding without closing the window.
        EXPECT_TRUE(window->isVisible()) << way.how << ": the window stays open";
        EXPECT_EQ(window->jobs().Count(), 1) << way.how;
        EXPECT_EQ(StatusText(), QString()) << way.how;
        EXPECT_TRUE(Button(IDC_ADD_FOLDER)->isEnabled()) << way.how;
        EXPECT_TRUE(Button(IDC_CONVERT)->isEnabled()) << way.how;
    }
}

// Closing cancels at once: no row comes in after the close, though the
// window object (and its adding engine) lives on.
TEST_F(AddingLockTest, ClosingWhileAddingCancelsIt) {
    AddUntilTheSecondFile();
    // Closing comes before the release, so any row arriving afterwards would raise the count above
    // one.
    window->close();
    EXPECT_FALSE(window->isVisible());
    second->Release();
    WaitForAdding();
    EXPECT_FALSE(window->Adding());
    EXPECT_EQ(window->jobs().Count(), 1);
}

}  // namespace
}  // namespace sonvera::test
