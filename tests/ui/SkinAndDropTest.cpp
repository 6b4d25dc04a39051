/*
 * Tests two features: the skin that styles widgets, and the window's answers to dragged files. The
 * skin test loads the resource skin, picks a scheme, applies and removes it on a bare QWidget,
 * then starts again from Init with a resource id that does not load. The drop tests send synthetic
 * drag-enter and drop events straight to the window with a Move proposed, and read back whether it
 * accepted and with which action. The files they drag are made in the fixture's temporary folder,
 * audio through MakeTone.
 */
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <optional>

#include "MainWindowFixture.h"
#include "ui/Skin.h"

namespace sonvera::test {
namespace {

namespace fs = std::filesystem;

TEST(Skin, DialogSchemeComesFromTheResourcesAndAnUnusableSkinLeavesWindowsPlain) {
    skin::Init();
    ASSERT_TRUE(skin::Load(ids::IDR_SKIN));
    // A scheme named "Frame" is refused, IsLoaded then reports false, and the "Dialog" scheme is
    // still accepted after it.
    EXPECT_FALSE(skin::SetDialogScheme("Frame"));
    EXPECT_FALSE(skin::IsLoaded());
    ASSERT_TRUE(skin::SetDialogScheme("Dialog"));
    QWidget window;
    skin::Apply(&window);
    EXPECT_TRUE(window.styleSheet().contains(QStringLiteral("QPushButton")));
    skin::Remove(&window);
    // Remove takes the skin's style sheet off again, leaving it empty.
    EXPECT_TRUE(window.styleSheet().isEmpty());

    // Exit and a new Init start from no skin; with Load failing and no scheme set, Apply leaves
    // the widget's style sheet empty.
    skin::Exit();
    skin::Init();
    EXPECT_FALSE(skin::Load(999));
    EXPECT_FALSE(skin::SetDialogScheme("Dialog"));
    skin::Apply(&window);
    EXPECT_TRUE(window.styleSheet().isEmpty());
    skin::Exit();
}

class DropTest : public MainWindowTest {
protected:
    std::string path(const std::string &relative) const {
        return folder.filePath(QString::fromStdString(relative)).toStdString();
    }
    std::string makeWav(const std::string &relative) {
        const std::string file = path(relative);
        // Parent folders are made first, so nested relative paths such as album/cd1/track.wav
        // work.
        fs::create_directories(fs::path(file).parent_path());
        // A one-second mono tone at 22050 Hz, in 16-bit PCM.
        MakeTone(file, 1.0, 22050, 1, {"-c:a", "pcm_s16le"});
        return file;
    }
    static QList<QUrl> urls(const std::vector<std::string> &paths) {
        QList<QUrl> result;
        for (const std::string &p : paths) result << QUrl::fromLocalFile(QString::fromStdString(p));
        return result;
    }
    // A drag entering the window with a Move proposed (Shift held in a file
    // manager); the action the window answers, or nullopt when it refuses.
    std::optional<Qt::DropAction> enter(const QList<QUrl> &urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::ShiftModifier);
        event.setDropAction(Qt::MoveAction);
        // Cleared first so that isAccepted afterwards can only reflect the window's own handler.
        event.setAccepted(false);
        QApplication::sendEvent(window.get(), &event);
        if (!event.isAccepted()) return std::nullopt;
        return event.dropAction();
    }
    // The drop that follows the drag entering, as a drag ends.
    std::optional<Qt::DropAction> drop(const QList<QUrl> &urls) {
        // A real drag enters before it drops, so the enter is sent first; its answer is not used.
        enter(urls);
        QMimeData data;
        data.setUrls(urls);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ShiftModifier);
        event.setDropAction(Qt::MoveAction);
        event.setAccepted(false);
        QApplication::sendEvent(window.get(), &event);
        if (!event.isAccepted()) return std::nullopt;
        return event.dropAction();
    }
};

TEST_F(DropTest, DragsAreTakenAsACopyOnlyWhenTheyWouldAddSomething) {
    const std::string song = makeWav("song.wav");
    fs::create_directories(path("empty"));
    fs::create_directories(path("texts"));
    // A text file is not a source, so a folder holding only it counts as holding nothing to add.
    std::ofstream(path("texts/notes.txt")) << "x";
    // The source here lies two levels down, so a folder is accepted when a source is anywhere
    // beneath it.
    makeWav("album/cd1/track.wav");

    const struct {
        const char *what;
        QList<QUrl> urls;
        bool accepted;
    } cases[] = {
        {"a source file", urls({song}), true},
        {"a folder holding a source", urls({path("album")}), true},
        {"a text file", urls({path("texts/notes.txt")}), false},
        {"an empty folder", urls({path("empty")}), false},
        {"a folder of texts", urls({path("texts")}), false},
        {"a web address", {QUrl(QStringLiteral("https://example.org/a.mp3"))}, false},
    };
    for (const auto &c : cases) {
        const std::optional<Qt::DropAction> answer = enter(c.urls);
        EXPECT_EQ(answer.has_value(), c.accepted) << c.what;
        if (answer) {
            // An accepted drag is answered with Copy even though a Move was proposed.
            EXPECT_EQ(*answer, Qt::CopyAction) << c.what;
        }
    }
}

TEST_F(DropTest, AMoveProposedIsDroppedAsACopyAndFoldersAreWalked) {
    const std::string song = makeWav("song.wav");
    const std::string inAlbum = makeWav("album/track.wav");
    // The album folder is walked and adds its track after the song, giving two jobs.
    EXPECT_EQ(drop(urls({song, path("album")})), Qt::CopyAction);
    // Adding runs off the window's thread, so the jobs only appear after this wait.
    WaitForAdding();
    ASSERT_EQ(window->jobs().Count(), 2);
    EXPECT_EQ(window->jobs().At(0)->sourcePath, song);
    EXPECT_EQ(window->jobs().At(1)->sourcePath, inAlbum);
    // The source file stays where it was: the drop copied nothing away.
    EXPECT_TRUE(fs::exists(song));
}

TEST_F(DropTest, DuringARunDragsAreRefused) {
    Checkpoint held;
    const std::string song = makeWav("song.wav");
    choosers.files = {song};
    window->OnCommand(ids::IDC_ADD_FILES);
    WaitForAdding();
    window->SetOutputFolderText(path("out/"));
    // Each block read waits at held, so the run stops at its first read until it is released.
    hooked.hooks.beforeRead = [&held](const std::string &, int) { held.Arrive(); };
    window->convertButton()->click();
    ASSERT_TRUE(held.WaitForArrivals());
    // While the run is held, both the drag entering and the drop are refused.
    EXPECT_EQ(enter(urls({song})), std::nullopt);
    EXPECT_EQ(drop(urls({song})), std::nullopt);
    held.Release();
    WaitForRunEnd();
    // After the run ends there is still only the one job, so the refused drop added nothing.
    EXPECT_EQ(window->jobs().Count(), 1);
}
}  // namespace
}  // namespace sonvera::test
