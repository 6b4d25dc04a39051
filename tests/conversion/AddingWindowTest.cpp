#include <QApplication>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "MainWindowFixture.h"
#include "resources/ids.h"

namespace sonvera::test {
namespace {

using namespace ids;

namespace fs = std::filesystem;

class AddingWindowTest : public MainWindowTest {
protected:
    std::string make(const std::string &name, const std::vector<std::string> &codec) {
        const std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
        fs::create_directories(fs::path(path).parent_path());
        MakeTone(path, 1.0, 22050, 1, codec);
        return path;
    }
};

TEST_F(AddingWindowTest, AddFilesAppendsInOrderAndSelectsTheLast) {
    AddJobs(2, 2);
    const std::string a = make("a.wav", {"-c:a", "pcm_s16le"});
    const std::string bad = folder.filePath("bad.mp3").toStdString();
    std::ofstream(bad) << "no audio here";
    const std::string b = make("talk.Wma", {"-c:a", "wmav2"});
    const std::string c = make("c.ogg", {"-c:a", "libvorbis"});
    choosers.files = {a, bad, b, c};

    window->OnCommand(IDC_ADD_FILES);

    EXPECT_EQ(choosers.titles, std::vector<std::string>{"Add audio files"});
    ASSERT_EQ(window->jobs().Count(), 5) << "the file that cannot be opened is left out silently";
    EXPECT_EQ(window->jobs().At(2)->sourcePath, a);
    EXPECT_EQ(window->jobs().At(3)->sourcePath, b);
    EXPECT_EQ(window->jobs().At(4)->sourcePath, c);
    EXPECT_EQ(window->jobs().selectedIndex(), 4);
    EXPECT_EQ(window->listView()->GetSelectedRow(), 4);
    EXPECT_EQ(window->listView()->GetCellText(3, 1), b);
    EXPECT_EQ(window->listView()->GetCellText(3, 4), "--");
    EXPECT_EQ(window->listView()->GetCheckState(3, 0), 1);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(Button(IDC_CONVERT)->isEnabled());
}

TEST_F(AddingWindowTest, CancelledChoosersChangeNothing) {
    AddJobs(1, 1);
    window->OnCommand(IDC_ADD_FILES);
    window->OnCommand(IDC_ADD_FOLDER);
    EXPECT_EQ(window->jobs().Count(), 1);
    EXPECT_EQ(choosers.titles, (std::vector<std::string>{"Add audio files", "Select Directory."}));
}

// The classic entries stay as they were, the first one selected; the other
// audio types come in one entry after them.
TEST_F(AddingWindowTest, AddFilesOffersTheOtherAudioTypesAfterTheClassicEntries) {
    window->OnCommand(IDC_ADD_FILES);
    ASSERT_EQ(choosers.fileFilters.size(), 1u);
    EXPECT_EQ(choosers.fileFilters[0],
              "All suported files|*.mp3;*.mp2;*.mp1;*.wav;*.wma;*.ogg;*.avi;*.mpc;*.mp+|"
              "MPEG files(*.mp3, *.mp2, *.mp1)|*.mp3;*.mp2;*.mp1|"
              "WMA files(*.wma)|*.wma|"
              "Wav files(*.wav)|*.wav|"
              "Ogg Vorbis files(*.ogg)|*.ogg|"
              "AVI files(*.avi)|*.avi|"
              "MMPlus files(*.mpc, *.mp+)|*.mpc;*.mp+|"
              "Other audio files(*.flac, *.oga, *.opus, *.m4a, *.mp4, *.wv, *.aif, *.aiff, *.aifc, *.ape)|"
              "*.flac;*.oga;*.opus;*.m4a;*.mp4;*.wv;*.aif;*.aiff;*.aifc;*.ape|"
              "|");
}

// The choosers open in the music folder, then where the last source came from;
// "Change..." opens at the output folder.
TEST_F(AddingWindowTest, ChoosersStartInTheMusicFolderThenTheLastOneUsed) {
    QTemporaryDir config;
    const QString music = folder.filePath("Tunes");
    fs::create_directories(music.toStdString());
    std::ofstream(config.filePath("user-dirs.dirs").toStdString()) << "XDG_MUSIC_DIR=\"" << music.toStdString() << "\"\n";
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());

    window->OnCommand(IDC_ADD_FILES);
    const std::string source = make("albums/one/a.wav", {"-c:a", "pcm_s16le"});
    choosers.files = {source};
    window->OnCommand(IDC_ADD_FILES);
    window->OnCommand(IDC_ADD_FOLDER);
    window->SetOutputFolderText(folder.filePath("out/").toStdString());
    window->OnCommand(IDC_CHANGE_FOLDER);
    if (hadConfig)
        qputenv("XDG_CONFIG_HOME", oldConfig);
    else
        qunsetenv("XDG_CONFIG_HOME");

    EXPECT_EQ(choosers.startFolders,
              (std::vector<std::string>{music.toStdString(), music.toStdString(), folder.filePath("albums/one").toStdString(),
                                        folder.filePath("out/").toStdString()}));
}

TEST_F(AddingWindowTest, AddFolderWalksItAndSelectsTheLast) {
    make("tree/a.mp3", {"-c:a", "libmp3lame"});
    make("tree/sub/b.ogg", {"-c:a", "libvorbis"});
    std::ofstream(folder.filePath("tree/readme.txt").toStdString()) << "x";
    choosers.folder = folder.filePath("tree").toStdString();
    window->OnCommand(ID_ADD_FOLDER);
    EXPECT_EQ(window->jobs().Count(), 2);
    EXPECT_EQ(window->jobs().selectedIndex(), 1);
}

TEST_F(AddingWindowTest, DroppedFilesAreAddedAndTheSelectionStays) {
    AddJobs(2, 2);
    window->jobs().setSelectedIndex(0);
    const std::string a = make("drop a.wav", {"-c:a", "pcm_s16le"});
    const std::string b = make("drop#b.mp3", {"-c:a", "libmp3lame"});
    fs::create_directories(folder.filePath("dir.mp3").toStdString());
    window->OnDropFiles({QString::fromStdString(a), folder.filePath("dir.mp3"), QString::fromStdString(b)});
    ASSERT_EQ(window->jobs().Count(), 4);
    EXPECT_EQ(window->jobs().At(2)->sourcePath, a);
    EXPECT_EQ(window->jobs().At(3)->sourcePath, b);
    EXPECT_EQ(window->jobs().selectedIndex(), 0);

}

}  // namespace
}  // namespace sonvera::test
