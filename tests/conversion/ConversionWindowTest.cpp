/*
 * Tests the conversion flow through the main window: buttons found by id, the format selector, the
 * list view's Status column (4) and check boxes, the status line, the title and closing. The
 * fixture points the output folder at out/ inside the test folder. It adds WAVs with the Add Files
 * command fed by `choosers`, and can hold one source's job before its second block. Tests click
 * Convert, wait for the hold and call processEvents so queued reports reach the window. They then
 * release the job and wait for the run to end before checking cells, probes and messages.
 */
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "../help/RecordingOpener.h"
#include "MainWindowFixture.h"
#include "conversion/RunController.h"
#include "resources/ids.h"
#include "ui/MessageBoxes.h"
#include "ui/StatusLine.h"

namespace sonvera::test {
namespace {

using namespace ids;

namespace fs = std::filesystem;

class ConversionWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // `out` ends with "/", so file names are appended directly.
        out = folder.filePath("out/").toStdString();
        window->SetOutputFolderText(out);
    }
    void TearDown() override {
        // Frees any job still held at the checkpoint, so it can finish before the window is torn
        // down.
        held.Release();
        MainWindowTest::TearDown();
    }
    std::string addWav(const std::string &name, double seconds) {
        const std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
        MakeTone(path, seconds, 44100, 2, {"-c:a", "pcm_s16le"});
        // The chooser hands back this path, so Add Files opens no dialog.
        choosers.files = {path};
        window->OnCommand(IDC_ADD_FILES);
        WaitForAdding();
        return path;
    }
    // The job of that source waits before reading its second block until `held` is released.
    void holdAtSecondBlockOf(const std::string &name) {
        // `name` is captured by value because the hook outlives this call. Matching "/" + name
        // keeps "a.wav" from also matching, say, "ba.wav".
        hooked.hooks.beforeRead = [this, name](const std::string &source, int block) {
            if (block == 1 && EndsWith(source, "/" + name)) held.Arrive();
        };
    }
    // Column 4 holds each job's status text.
    std::string cell(int row, int column) { return window->listView()->GetCellText(row, column); }
    CellCheck checkBox(int row) { return window->listView()->GetCheckState(row, 0); }

    std::string out;
    Checkpoint held;
};

TEST_F(ConversionWindowTest, ConvertRunsOffTheWindowThreadWithTheButtonReadingStop) {
    addWav("a.wav", 3.0);
    addWav("b.wav", 1.0);
    // Index 2 gives WAV outputs here, as the probe of out + "a.wav" below shows.
    window->formatSelector()->setCurrentIndex(2);
    holdAtSecondBlockOf("a.wav");

    Button(IDC_CONVERT)->click();
    ASSERT_TRUE(held.WaitForArrivals());
    // Lets the window handle the job-started report while the worker is held, so its state can be
    // read mid-run.
    QApplication::processEvents();
    // The window's thread is free: it has already shown the job started.
    EXPECT_EQ(Button(IDC_CONVERT)->text().toStdString(), "Stop");
    EXPECT_FALSE(Button(IDC_ADD_FILES)->isEnabled());
    EXPECT_FALSE(window->formatSelector()->isEnabled());
    ASSERT_NE(window->listView()->CellData(0, 4), nullptr);
    EXPECT_TRUE(window->listView()->CellData(0, 4)->showProgress);
    held.Release();
    WaitForRunEnd();

    EXPECT_EQ(Button(IDC_CONVERT)->text().toStdString(), "Con&vert");
    EXPECT_EQ(cell(0, 4), "OK");
    EXPECT_EQ(cell(1, 4), "OK");
    EXPECT_EQ(checkBox(0), CellCheck::Unchecked);
    // Every job was unticked on success, so Convert has nothing left to do.
    EXPECT_FALSE(Button(IDC_CONVERT)->isEnabled()) << "nothing is checked any more";
    EXPECT_TRUE(Button(IDC_ADD_FILES)->isEnabled());
    EXPECT_NEAR(Probe(out + "a.wav").duration, 3.0, 0.05);
}

// The Change button's menu puts outputs beside their sources: a WAV source
// converted to WAV is numbered, not replaced, no output folder is made, and
// "Open Folder" opens the first source's folder. Choosing a folder ends it.
TEST_F(ConversionWindowTest, BesideEachSourceWritesIntoTheSourcesFolders) {
    fs::create_directories(folder.filePath("sub").toStdString());
    const std::string a = addWav("a.wav", 1.0);
    const std::string b = addWav("sub/b.wav", 0.5);
    // Kept so the source can be compared byte for byte after the run.
    const std::string aBytes = ReadBytes(a);
    window->formatSelector()->setCurrentIndex(2);
    QAction *beside = window->besideSourceAction();
    ASSERT_NE(beside, nullptr);
    EXPECT_FALSE(beside->isChecked());
    // Triggering the menu action sets OutputBesideSource and replaces the folder text.
    beside->trigger();
    EXPECT_EQ(settings().OutputBesideSource, 1);
    EXPECT_TRUE(beside->isChecked());
    EXPECT_EQ(window->OutputFolderText(), "Beside each source file");

    Button(IDC_CONVERT)->click();
    WaitForRunEnd();
    EXPECT_EQ(cell(0, 4), "OK");
    EXPECT_EQ(cell(1, 4), "OK");
    // Each output lands in its source's folder. Since a WAV of that name is already there, the
    // output is numbered "_1" and does not replace it.
    const std::string aOut = folder.filePath("a_1.wav").toStdString();
    const std::string bOut = folder.filePath("sub/b_1.wav").toStdString();
    EXPECT_NEAR(Probe(aOut).duration, 1.0, 0.02);
    EXPECT_NEAR(Probe(bOut).duration, 0.5, 0.02);
    EXPECT_TRUE(ReadBytes(a) == aBytes) << "the source is untouched";
    EXPECT_FALSE(fs::exists(out));
    RecordingOpener opener;
    // With outputs beside the sources, the action opens the first source's folder (with a trailing
    // "/").
    window->statusLine()->actionButton()->click();
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(folder.path() + "/"));

    choosers.folder = out;
    // Picking a folder through Change turns beside-source mode off again.
    window->OnCommand(IDC_CHANGE_FOLDER);
    EXPECT_EQ(settings().OutputBesideSource, 0);
    EXPECT_FALSE(beside->isChecked());
    EXPECT_EQ(window->OutputFolderText(), out + "/");
}

// While a run goes on, the status line and the title say how far it is; at its
// end the line sums it up and opens the output folder.
TEST_F(ConversionWindowTest, StatusLineFollowsTheRunAndSumsItUp) {
    addWav("a.wav", 2.0);
    addWav("b.wav", 1.0);
    addWav("c.wav", 1.0);
    // b is deleted after it was added, so its job fails and the summary counts one failure.
    fs::remove(folder.filePath("b.wav").toStdString());
    settings().JobsAtOnce = 1;
    holdAtSecondBlockOf("a.wav");
    StatusLine *line = window->statusLine();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    // The status line must sit between the position slider and the output-format selector.
    EXPECT_GE(line->geometry().top(), Control(IDC_POSITION_SLIDER)->geometry().bottom());
    EXPECT_LE(line->geometry().bottom(), Control(IDC_OUTPUT_FORMAT)->geometry().top());

    Button(IDC_CONVERT)->click();
    ASSERT_TRUE(held.WaitForArrivals());
    QApplication::processEvents();
    // Half the first job is done: the time left is known, though not how much it is.
    const QString during = line->text();
    // While a runs, none of the 3 jobs is finished. The line reads "0 of 3 · … left", with a time
    // that is not checked, and the title repeats it followed by " — Sonvera".
    EXPECT_TRUE(during.startsWith(QStringLiteral("0 of 3 \u00b7 ")) && during.endsWith(QStringLiteral(" left")))
        << during.toStdString();
    EXPECT_EQ(window->windowTitle(), during + QStringLiteral(" \u2014 Sonvera"));
    EXPECT_FALSE(line->actionButton()->isVisible());

    held.Release();
    WaitForRunEnd();
    // a and c converted and b failed; the title goes back to plain "Sonvera".
    EXPECT_EQ(line->text(), QStringLiteral("2 converted, 1 failed"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Sonvera"));
    EXPECT_EQ(cell(1, 4), "X");
    EXPECT_TRUE(window->listView()->item(1, 4)->toolTip().startsWith("Cannot open the source"));
    ASSERT_TRUE(line->actionButton()->isVisible());
    EXPECT_EQ(line->actionButton()->text(), QStringLiteral("Open Folder"));

    RecordingOpener opener;
    line->actionButton()->click();
    ASSERT_EQ(opener.opened.size(), 1u);
    // Opens the output folder itself, with the trailing "/" that `out` carries.
    EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(QString::fromStdString(out)));
    EXPECT_TRUE(messages.shown.empty());

    // A folder the desktop cannot open says so: nothing there opens folders.
    opener.result = opencode::NoAssociation;
    line->actionButton()->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find(out), std::string::npos) << messages.shown[0];
    EXPECT_NE(messages.shown[0].find("no file manager"), std::string::npos) << messages.shown[0];
    EXPECT_EQ(messages.shown[0].find("extension"), std::string::npos) << messages.shown[0];
}

TEST_F(ConversionWindowTest, StoppedRunsSayWhatWasStoppedAndLeft) {
    addWav("a.wav", 4.0);
    addWav("b.wav", 1.0);
    settings().JobsAtOnce = 1;
    holdAtSecondBlockOf("a.wav");
    Button(IDC_CONVERT)->click();
    ASSERT_TRUE(held.WaitForArrivals());
    // The second click is Stop; the line shows "Stopping…" until the held job ends.
    Button(IDC_CONVERT)->click();
    QApplication::processEvents();
    EXPECT_EQ(window->statusLine()->text(), QStringLiteral("Stopping\u2026"));
    held.Release();
    WaitForRunEnd();
    // a was stopped and b never began, so nothing counts as converted.
    EXPECT_EQ(window->statusLine()->text(), QStringLiteral("0 converted, 1 stopped, 1 not started"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Sonvera"));
}

TEST_F(ConversionWindowTest, StopClickEndsTheRun) {
    addWav("a.wav", 4.0);
    addWav("b.wav", 1.0);
    settings().JobsAtOnce = 1;
    holdAtSecondBlockOf("a.wav");
    Button(IDC_CONVERT)->click();
    ASSERT_TRUE(held.WaitForArrivals());
    Button(IDC_CONVERT)->click();
    held.Release();
    WaitForRunEnd();
    EXPECT_EQ(cell(0, 4), "X");
    EXPECT_EQ(window->jobs().At(0)->statusReason, "Stopped by the user");
    // b, never started, keeps "--" and its tick for a later run.
    EXPECT_EQ(cell(1, 4), "--");
    EXPECT_EQ(checkBox(1), CellCheck::Checked);
    EXPECT_FALSE(window->Converting());
    EXPECT_EQ(Button(IDC_CONVERT)->text().toStdString(), "Con&vert");
}

TEST_F(ConversionWindowTest, ClosingDuringARunAsksThenStopsClosesAndSaves) {
    addWav("a.wav", 4.0);
    // Removing the settings file first shows that the save happens during this close.
    fs::remove(SettingsFile());
    holdAtSecondBlockOf("a.wav");
    Button(IDC_CONVERT)->click();
    ASSERT_TRUE(held.WaitForArrivals());

    // Answering No to the question keeps both the window and the run.
    messages.answer = false;
    window->close();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], "A conversion is still running.\nStop it and quit?");
    EXPECT_TRUE(window->isVisible()) << "Cancel keeps the window and the run";
    EXPECT_TRUE(window->Converting());

    // Escape and Enter close an idle window only: during a run they neither ask nor close.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    window->listView()->setFocus();
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(window->isVisible());

    messages.answer = true;
    window->close();
    EXPECT_EQ(messages.shown.size(), 2u);
    // The second close is accepted, but the window stays until the run has ended; then it hides
    // and saves the settings.
    EXPECT_TRUE(window->isVisible()) << "the window waits for the run to end";
    held.Release();
    WaitForRunEnd();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(cell(0, 4), "X");
    EXPECT_TRUE(fs::exists(SettingsFile())) << "settings are saved before the window goes";
}

// Settings no encoder can produce: Convert says why in a message box and
// points to "Setting..."; no job starts or changes.
TEST_F(ConversionWindowTest, SettingsNoEncoderCanProduceAreRefusedAtConvert) {
    AddJobs(2, 2);
    window->jobs().SetStatusText(1, "X");  // failed in an earlier run, checked again since
    window->jobs().setSelectedIndex(0);
    // Vorbis cannot reach 320 kbps at 8000 Hz stereo, so Convert must refuse. Index 3 of the
    // selector is OGG here, as the message shows.
    settings().OggFrequency = 8000;
    settings().OggNormalBitrate = 320;
    window->BuildFormatSummary();
    window->formatSelector()->setCurrentIndex(3);
    window->RefreshCommandStates();
    int started = 0;
    // Counts every job start, to prove that none happens.
    QObject::connect(&window->conversionRun().engine(), &ConversionEngine::jobStarted, window.get(),
                     [&] { ++started; });

    MessageBoxes boxes;
    // Real message boxes for this one click, so the box's text and icon can be read.
    setUserMessages(&boxes);
    std::string shown;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Runs inside the modal box's own event loop, which is why click() below returns only after
    // this closes the box. An ASSERT in here leaves only the lambda.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no message box is open";
        shown = box->text().toStdString();
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    Button(IDC_CONVERT)->click();
    // Puts the recording fake back for the rest of the test.
    setUserMessages(&messages);

    EXPECT_EQ(shown.rfind("The OGG settings cannot be converted: Vorbis cannot encode 8000 Hz stereo at 320 kbps", 0),
              0u)
        << shown;
    EXPECT_NE(shown.find("Setting..."), std::string::npos) << shown;
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(window->Converting());
    EXPECT_EQ(Button(IDC_CONVERT)->text().toStdString(), "Con&vert");
    EXPECT_TRUE(Button(IDC_ADD_FILES)->isEnabled());
    EXPECT_EQ(cell(0, 4), "--");
    EXPECT_EQ(cell(1, 4), "X");
    EXPECT_EQ(checkBox(0), CellCheck::Checked);
    EXPECT_EQ(checkBox(1), CellCheck::Checked);
    // Delivers any queued jobStarted before `started` is checked.
    QApplication::processEvents();
    EXPECT_EQ(started, 0);
}

TEST_F(ConversionWindowTest, FailedJobsTellWhyInTheStatusTip) {
    addWav("a.wav", 1.0);
    // The file is gone before Convert, so the job fails and its reason goes into the cell's
    // tooltip.
    fs::remove(folder.filePath("a.wav").toStdString());
    Button(IDC_CONVERT)->click();
    WaitForRunEnd();
    EXPECT_EQ(cell(0, 4), "X");
    const QTableWidgetItem *item = window->listView()->item(0, 4);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->toolTip().startsWith("Cannot open the source")) << item->toolTip().toStdString();
}

// Stop clicked while the last job's tags are written, then the list edited:
// nothing may change the jobs until the run has ended, and the job's result
// lands on its own row.
TEST_F(ConversionWindowTest, ListCommandsDuringAStoppedRunsTagWriteChangeNothing) {
    addWav("a.wav", 1.0);
    addWav("b.wav", 1.0);
    const std::string dropped = addWav("c.wav", 1.0);
    // Only b is ticked, so the single job's tag save is the last step of the run.
    window->jobs().SetChecked(0, false);
    window->jobs().SetChecked(2, false);
    window->jobs().At(1)->tags.title = "b";  // a job without tags has none to write
    window->RefreshCommandStates();
    hooked.hooks.beforeSaveTags = [this](const std::string &) { held.Arrive(); };
    Button(IDC_CONVERT)->click();
    ASSERT_TRUE(held.WaitForArrivals());
    // The stop comes while b's tags are being saved; that job must still finish "OK".
    Button(IDC_CONVERT)->click();  // Stop

    // A right click offers no context menu; the commands refuse whichever way they come.
    QRect rect;
    ASSERT_TRUE(window->listView()->GetCellRect(1, 1, rect));
    QTest::mouseClick(window->listView()->viewport(), Qt::RightButton, {}, rect.center());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    window->jobs().setSelectedIndex(1);
    // Each list command must be ignored while the run is stopping; Clear is also reported as
    // unavailable.
    for (int command : {ID_CLEAR, ID_MOVE_UP, ID_REMOVE_FILE, ID_EDIT_TAG}) window->OnCommand(command);
    EXPECT_EQ(window->MenuCommandState(ID_CLEAR), 0);
    // Drops c.wav again; the job count must stay at three and no dialog may open.
    window->OnDropFiles({QString::fromStdString(dropped)});
    WaitForAdding();
    EXPECT_EQ(window->jobs().Count(), 3);
    EXPECT_TRUE(messages.shown.empty()) << "no question, no dialog";

    held.Release();
    WaitForRunEnd();
    ASSERT_EQ(window->jobs().Count(), 3);
    // b is still row 1, so the result reported for its job lands on its own row.
    EXPECT_TRUE(EndsWith(window->jobs().At(1)->sourcePath, "/b.wav"));
    EXPECT_EQ(cell(1, 4), "OK") << "the job whose tags were written";
    EXPECT_EQ(cell(0, 4), "--") << "a job that was never converted";
    EXPECT_EQ(cell(2, 4), "--");
    EXPECT_EQ(checkBox(0), CellCheck::Unchecked);
    EXPECT_NEAR(Probe(out + "b.mp3").duration, 1.0, 0.1);
}

TEST_F(ConversionWindowTest, CheckBoxesKeepTheirStatesDuringARun) {
    addWav("a.wav", 3.0);
    addWav("b.wav", 1.0);
    addWav("c.wav", 1.0);
    holdAtSecondBlockOf("a.wav");
    Button(IDC_CONVERT)->click();
    ASSERT_TRUE(held.WaitForArrivals());

    // The header's box and a row's box, clicked while the first job runs.
    window->listView()->Header()->sectionClicked(0);
    QRect rect;
    ASSERT_TRUE(window->listView()->GetCellRect(2, 0, rect));
    QTest::mouseClick(window->listView()->viewport(), Qt::LeftButton, {}, rect.center());
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(checkBox(row), CellCheck::Checked) << row;
        EXPECT_TRUE(window->jobs().At(row)->checked) << row;
    }
    EXPECT_EQ(window->listView()->GetHeaderCheckImage(0), HeaderImage::Checked)
        << "the header still shows every row ticked";

    held.Release();
    WaitForRunEnd();
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(cell(row, 4), "OK") << row;
        EXPECT_EQ(checkBox(row), CellCheck::Unchecked) << row;
        EXPECT_FALSE(window->jobs().At(row)->checked) << row;
    }
    // Every job was unticked on success, so Convert is disabled.
    EXPECT_FALSE(Button(IDC_CONVERT)->isEnabled());

    // After the run the boxes answer again, on screen and in the jobs alike.
    window->listView()->Header()->sectionClicked(0);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(checkBox(row), CellCheck::Checked) << row;
        EXPECT_TRUE(window->jobs().At(row)->checked) << row;
    }
    EXPECT_TRUE(Button(IDC_CONVERT)->isEnabled());
}

}  // namespace
}  // namespace sonvera::test
