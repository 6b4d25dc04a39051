/*
 * Tests the main window's audio preview by driving its play, pause, stop, slider and list commands
 * and checking the preview state, the position slider and the time label beside it. Each fixture
 * puts the player on a silent output clock, then adds generated tones through the file chooser and
 * the add-files command. A derived fixture adds two rows of different lengths to check that a
 * preview belongs to its job's row. A parameterized suite covers removing the previewed row, and a
 * table test checks PreviewTimeText on its own.
 */
#include <QAbstractSlider>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "MainWindowFixture.h"
#include "PlayerClockControl.h"
#include "resources/ids.h"
#include "ui/PreviewTimeText.h"
#include "ui/StatusLine.h"

namespace sonvera::test {
namespace {

using namespace ids;

// The clock setting handed to the silent output in every SetUp, so every test here runs on the
// same clock rather than a sound device.
constexpr double kClockSpeed = 8.0;

class PreviewTest : public MainWindowTest {
protected:
    // The ASSERT stops the test before any command when the player offers no clock control.
    void SetUp() override {
        MainWindowTest::SetUp();
        auto clock = queryInterface<PlayerClockControl>(window->components().player.get());
        ASSERT_TRUE(clock);
        clock->UseSilentOutput(kClockSpeed);
    }
    // Writes a tone at 44100 Hz in two channels with the given encoder arguments, makes it the
    // chooser's only answer, runs the add-files command and waits for adding to end. It returns
    // the path so a test can damage or remove the file afterwards.
    std::string addTone(const std::string &name, double seconds, const std::vector<std::string> &codec) {
        const std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
        MakeTone(path, seconds, 44100, 2, codec);
        choosers.files = {path};
        window->OnCommand(IDC_ADD_FILES);
        WaitForAdding();
        return path;
    }
    // The tests read this as a percentage of the length: on a 10 s tone, 50 is 220500 sample
    // frames.
    int slider() { return window->positionSlider()->Position(); }
    QString time() { return window->previewTimeLabel()->text(); }
    // Polls with Qt's event loop running, so player events keep arriving while the condition is
    // checked; false after the timeout.
    bool waitFor(const std::function<bool()> &condition, int ms = 10000) { return QTest::qWaitFor(condition, ms); }
};

TEST_F(PreviewTest, PlaysToTheEndThenStops) {
    addTone("a.mp3", 4.0, {"-c:a", "libmp3lame"});
    // The slider goes back to 0 when the preview stops, so the highest value seen while polling
    // shows how far play got.
    int highest = 0;
    window->OnPlayButtonCommand(PlayCommand::Play);
    EXPECT_EQ(window->preview().state(), PreviewState::Playing);
    ASSERT_TRUE(waitFor([&] {
        highest = std::max(highest, slider());
        return window->preview().state() == PreviewState::Stopped;
    })) << "the end event stops the preview";
    EXPECT_GE(highest, 80);
    // A stopped preview also resets the slider.
    EXPECT_EQ(slider(), 0);
    EXPECT_TRUE(messages.shown.empty());
}

// A file cut short plays to where it ends; only a conversion calls it incomplete.
TEST_F(PreviewTest, ASourceCutShortPlaysToWhereItEnds) {
    // The whole file is row 0 and the cut copy becomes row 1, which is selected and clicked so
    // that Play previews it.
    const std::string path = addTone("whole.ogg", 4.0, {"-c:a", "libvorbis"});
    const std::string cut = folder.filePath(QStringLiteral("cut.ogg")).toStdString();
    std::filesystem::copy_file(path, cut);
    // Keeps the first 60 % of the bytes, e.g. 50000 of a 50000-byte file leaves 30000.
    std::filesystem::resize_file(cut, std::filesystem::file_size(path) * 6 / 10);
    choosers.files = {cut};
    window->OnCommand(IDC_ADD_FILES);
    WaitForAdding();
    ASSERT_EQ(window->jobs().Count(), 2);
    window->jobs().setSelectedIndex(1);
    window->OnListClick();

    window->OnPlayButtonCommand(PlayCommand::Play);
    ASSERT_EQ(window->preview().state(), PreviewState::Playing);
    ASSERT_TRUE(waitFor([&] { return window->preview().state() == PreviewState::Stopped; }));
    // Neither a message box nor a status text containing "stopped" may report the short file as a
    // failure.
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(window->statusLine()->text().contains(QStringLiteral("stopped")))
        << window->statusLine()->text().toStdString();
}

TEST_F(PreviewTest, PauseThenPlayResumesWhereItWas) {
    addTone("a.wav", 8.0, {"-c:a", "pcm_s16le"});
    window->OnPlayButtonCommand(PlayCommand::Play);
    // A slider of 25 or more means at least 2 s of the 8 s tone has played before the pause.
    ASSERT_TRUE(waitFor([&] { return slider() >= 25; }));
    window->OnPlayButtonCommand(PlayCommand::Pause);
    EXPECT_EQ(window->preview().state(), PreviewState::Paused);
    const long long pausedAt = window->preview().positionBase();
    const int sliderAtPause = slider();
    // 44100 × 8 / 5 = 70560 frames, i.e. 1.6 s or 20 %, a margin below the 25 % awaited above.
    EXPECT_GT(pausedAt, 44100LL * 8 / 5);
    QTest::qWait(300);
    EXPECT_EQ(slider(), sliderAtPause) << "nothing moves while paused";

    // The first position reported after the resume lies at or just past the
    // paused place (the player reports every 200 ms of sound; a second, 12.5 %
    // of 8 s, leaves room for a busy machine), never back at the start.
    auto *sliderWidget = window->findChild<QAbstractSlider *>(QString::number(IDC_POSITION_SLIDER));
    ASSERT_TRUE(sliderWidget);
    // The spy records every value the slider takes, so the first report after the resume can't be
    // missed between polls.
    QSignalSpy moves(sliderWidget, &QAbstractSlider::valueChanged);
    window->OnPlayButtonCommand(PlayCommand::Play);
    EXPECT_EQ(window->preview().state(), PreviewState::Playing);
    ASSERT_TRUE(waitFor([&] { return !moves.isEmpty(); }));
    // The first emission's argument list, then its only argument: the new slider value.
    const int firstAfterResume = moves.first().first().toInt();
    EXPECT_GE(firstAfterResume, sliderAtPause) << "the slider continues from the paused place";
    EXPECT_LE(firstAfterResume, sliderAtPause + 13) << "the slider continues from the paused place";
    window->OnPlayButtonCommand(PlayCommand::Stop);
    EXPECT_EQ(window->preview().state(), PreviewState::Stopped);
    EXPECT_EQ(slider(), 0);
}

TEST_F(PreviewTest, ReleasingTheSliderRestartsThereAndReportsWaitWhileHeld) {
    addTone("a.wav", 10.0, {"-c:a", "pcm_s16le"});
    window->OnPlayButtonCommand(PlayCommand::Play);
    ASSERT_TRUE(waitFor([&] { return slider() >= 3; }));
    window->OnSliderPressed();
    EXPECT_TRUE(window->preview().seeking());
    // Simulates a drag to the middle while the button is held.
    window->positionSlider()->SetPosition(50);
    // A report of 44100 frames, 1 s of 10 s, would put the slider at 10 if it were applied.
    window->OnPlayerEvent(playerevent::Position, 44100);  // a late report
    EXPECT_EQ(slider(), 50) << "reports are ignored while the slider is held";
    window->OnSliderReleased();
    EXPECT_FALSE(window->preview().seeking());
    // 50 % of 10 s at 44100 Hz: 0.5 × 441000 = 220500 frames.
    EXPECT_EQ(window->preview().positionBase(), 220500) << "half of the length";
    // Passing 55 shows play went on from the new place instead of from the old one.
    ASSERT_TRUE(waitFor([&] { return slider() >= 55; }));
    window->OnPlayButtonCommand(PlayCommand::Stop);
}

TEST_F(PreviewTest, UnlistedCommandsAreHarmless) {
    addTone("a.wav", 2.0, {"-c:a", "pcm_s16le"});
    window->OnPlayButtonCommand(PlayCommand::Pause);  // pause while stopped
    window->OnPlayButtonCommand(PlayCommand::Stop);   // stop while stopped
    // 7 matches no listed command and must leave the state as it was.
    window->OnPlayButtonCommand(static_cast<PlayCommand>(7));
    EXPECT_EQ(window->preview().state(), PreviewState::Stopped);
    // With no row selected, Play has no file to open.
    window->jobs().setSelectedIndex(-1);
    window->OnPlayButtonCommand(PlayCommand::Play);
    EXPECT_EQ(window->preview().state(), PreviewState::Stopped) << "play without a selected job does nothing";
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PreviewTest, ASourceThatCannotBeOpenedSaysSo) {
    const std::string path = addTone("a.wav", 1.0, {"-c:a", "pcm_s16le"});
    // The job stays listed while its file is gone, so opening fails only when Play is pressed.
    std::filesystem::remove(path);
    window->OnPlayButtonCommand(PlayCommand::Play);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Fail to open the audio file"});
    EXPECT_EQ(window->preview().state(), PreviewState::Stopped);
}

TEST_F(PreviewTest, AddingFilesStopsThePreviewFirst) {
    addTone("a.wav", 6.0, {"-c:a", "pcm_s16le"});
    window->OnPlayButtonCommand(PlayCommand::Play);
    ASSERT_EQ(window->preview().state(), PreviewState::Playing);
    // The second add runs IDC_ADD_FILES while the first tone is still playing.
    addTone("b.wav", 1.0, {"-c:a", "pcm_s16le"});
    EXPECT_EQ(window->preview().state(), PreviewState::Stopped);
    EXPECT_EQ(window->jobs().Count(), 2);
}

TEST_F(PreviewTest, TheTimeBesideTheSliderFollowsThePlayerAndClearsOnStop) {
    addTone("a.wav", 4.0, {"-c:a", "pcm_s16le"});
    EXPECT_EQ(time(), QString());
    window->OnPlayButtonCommand(PlayCommand::Play);
    // Play sets the label at once, before the player sends any position report.
    EXPECT_EQ(time(), QStringLiteral("00:00 / 00:04"));
    window->OnPlayerEvent(playerevent::Position, 2 * 44100);
    EXPECT_EQ(time(), QStringLiteral("00:02 / 00:04")) << "a position report moves it";

    window->OnSliderPressed();
    window->positionSlider()->SetPosition(75);
    window->OnSliderReleased();
    // 75 % of 4 s is 3 s, shown as 00:03.
    EXPECT_EQ(time(), QStringLiteral("00:03 / 00:04")) << "a release shows the chosen place";

    QStringList shown;
    ASSERT_TRUE(waitFor([&] {
        // Records each distinct label text in order, so a failure message lists what was shown on
        // the way to the end.
        if (shown.isEmpty() || shown.last() != time()) shown << time();
        return window->preview().state() == PreviewState::Stopped;
    }));
    EXPECT_EQ(time(), QString()) << "the end of the preview clears it: " << shown.join(", ").toStdString();

    window->OnPlayButtonCommand(PlayCommand::Play);
    // A second Play after the preview ended must run again; leaving the start text is the sign.
    ASSERT_TRUE(waitFor([&] { return time() != QStringLiteral("00:00 / 00:04"); }));
    EXPECT_TRUE(time().endsWith(QStringLiteral(" / 00:04"))) << time().toStdString();
    window->OnPlayButtonCommand(PlayCommand::Pause);
    const QString paused = time();
    EXPECT_FALSE(paused.isEmpty()) << "pausing keeps the place";
    window->OnPlayButtonCommand(PlayCommand::Stop);
    EXPECT_EQ(time(), QString());
}

// The preview belongs to the job it was started for: it ends with that job's
// row, and a Play on another row plays that row's file.
class PreviewFollowsItsJobTest : public PreviewTest {
protected:
    // Row 0 is the 8 s file and row 1 the 3 s file, so the label tells which file is playing.
    void SetUp() override {
        PreviewTest::SetUp();
        addTone("long.wav", 8.0, {"-c:a", "pcm_s16le"});
        addTone("short.wav", 3.0, {"-c:a", "pcm_s16le"});
        ASSERT_EQ(window->jobs().Count(), 2);
    }
    void select(int row) {
        window->jobs().setSelectedIndex(row);
        window->OnListClick();
    }
    // Plays the long file of row 0 until it is well under way, then leaves it playing or paused.
    void previewTheFirstRow(PreviewState state) {
        select(0);
        window->OnPlayButtonCommand(PlayCommand::Play);
        ASSERT_EQ(time().toStdString(), "00:00 / 00:08");
        // 10 % of 8 s means about 0.8 s has played before the pause or the return.
        ASSERT_TRUE(waitFor([&] { return slider() >= 10; }));
        if (state == PreviewState::Paused) window->OnPlayButtonCommand(PlayCommand::Pause);
        ASSERT_EQ(window->preview().state(), state);
    }
    void expectStopped() {
        EXPECT_EQ(window->preview().state(), PreviewState::Stopped);
        EXPECT_EQ(slider(), 0);
        EXPECT_EQ(time().toStdString(), "");
        // Reads the position, lets pending events run, then reads it again; equal values show the
        // player no longer advances.
        const std::int64_t position = window->components().player->GetPosition();
        QCoreApplication::processEvents();
        EXPECT_EQ(window->components().player->GetPosition(), position) << "the player stopped too";
    }
};

// One removal scenario: name is the test's suffix and what PrintTo prints, state is where row 0's
// preview is left, and command is the id given to OnCommand.
struct RemovalCase {
    const char *name;
    PreviewState state;
    int command;
};

// Makes gtest print the case's name instead of its raw bytes.
void PrintTo(const RemovalCase &c, std::ostream *out) { *out << c.name; }

class RemovingThePreviewedJob : public PreviewFollowsItsJobTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovingThePreviewedJob, StopsThePreview) {
    const RemovalCase &c = GetParam();
    previewTheFirstRow(c.state);
    window->OnCommand(c.command);
    expectStopped();
    // When the command left no rows there is nothing to play; otherwise the row left is the 3 s
    // file.
    if (window->jobs().Count() == 0) return;
    window->OnPlayButtonCommand(PlayCommand::Play);
    EXPECT_EQ(time().toStdString(), "00:00 / 00:03") << "the row left plays its own file from its start";
    // A new preview starts at frame 0, not at the removed row's place.
    EXPECT_EQ(window->preview().positionBase(), 0);
    window->OnPlayButtonCommand(PlayCommand::Stop);
}

INSTANTIATE_TEST_SUITE_P(Commands, RemovingThePreviewedJob,
                         ::testing::Values(RemovalCase{"remove_playing", PreviewState::Playing, IDC_REMOVE},
                                           RemovalCase{"remove_paused", PreviewState::Paused, IDC_REMOVE},
                                           RemovalCase{"clear_playing", PreviewState::Playing, IDC_CLEAR},
                                           RemovalCase{"clear_paused", PreviewState::Paused, IDC_CLEAR}),
                         [](const ::testing::TestParamInfo<RemovalCase> &info) {
                             // Test names end in the case name, e.g.
                             // Commands/RemovingThePreviewedJob.StopsThePreview/clear_paused.
                             return std::string(info.param.name);
                         });

TEST_F(PreviewFollowsItsJobTest, RemovingAnotherRowLeavesThePreviewPlaying) {
    previewTheFirstRow(PreviewState::Playing);
    // Selects the other row, so IDC_REMOVE removes the row that is not being previewed.
    select(1);
    window->OnCommand(IDC_REMOVE);
    ASSERT_EQ(window->jobs().Count(), 1);
    EXPECT_EQ(window->preview().state(), PreviewState::Playing);
    const int before = slider();
    ASSERT_TRUE(waitFor([&] { return slider() > before; })) << "it plays on";
    window->OnPlayButtonCommand(PlayCommand::Stop);
}

TEST_F(PreviewFollowsItsJobTest, PlayOnAnotherRowPlaysThatRowsFile) {
    // Switching rows is checked from a paused and from a playing preview of row 0; each pass
    // stops, so the next pass starts again from row 0.
    for (const PreviewState state : {PreviewState::Paused, PreviewState::Playing}) {
        previewTheFirstRow(state);
        select(1);
        window->OnPlayButtonCommand(PlayCommand::Play);
        EXPECT_EQ(window->preview().state(), PreviewState::Playing);
        EXPECT_EQ(time().toStdString(), "00:00 / 00:03") << "the selected row's file, from its start";
        EXPECT_EQ(window->preview().positionBase(), 0);
        // Reaching 00:01 shows the 3 s file is really playing, not just labelled.
        ASSERT_TRUE(waitFor([&] { return time().startsWith(QStringLiteral("00:01")); }));
        EXPECT_TRUE(time().endsWith(QStringLiteral(" / 00:03"))) << time().toStdString();
        window->OnPlayButtonCommand(PlayCommand::Stop);
    }
    EXPECT_TRUE(messages.shown.empty());
}

// Played and length are counted in sample frames, rate in frames per second.
struct TimeTextCase {
    std::int64_t played, length;
    int rate;
    const char *expected;
};

TEST(PreviewTimeText, ShowsElapsedAndTotalInWholeSeconds) {
    // One frame short of 84 s still shows 01:23, so seconds are cut down, not rounded. From an
    // hour on, the text switches to H:MM:SS. A played value past the length shows the length, a
    // negative one 00:00, a length of 0 leaves only the elapsed part, and a rate of 0 gives an
    // empty text.
    const TimeTextCase cases[] = {
        {0, 44100 * 296, 44100, "00:00 / 04:56"},
        {44100 * 83 + 44099, 44100 * 296, 44100, "01:23 / 04:56"},  // never rounded up
        {22050 * 59, 22050 * 60, 22050, "00:59 / 01:00"},
        {48000LL * 3725, 48000LL * 4200, 48000, "1:02:05 / 1:10:00"},
        {0, 48000LL * 3600, 48000, "0:00:00 / 1:00:00"},
        {44100 * 5, 44100 * 4, 44100, "00:04 / 00:04"},  // reports past an estimated end
        {-10, 44100, 44100, "00:00 / 00:01"},
        {44100 * 61, 0, 44100, "01:01"},  // unknown length
        {44100, 44100, 0, ""},
    };
    // Each failure prints the case's three inputs beside the text PreviewTimeText returned.
    for (const TimeTextCase &c : cases)
        EXPECT_EQ(PreviewTimeText(c.played, c.length, c.rate).toStdString(), c.expected)
            << c.played << " of " << c.length << " at " << c.rate;
}

}  // namespace
}  // namespace sonvera::test
