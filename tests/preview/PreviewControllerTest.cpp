// The preview controller without a window: what it reports, and in which
// order, is all a window has to show it. The player's events are handed in by
// the test, as the window hands them on.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "PlayerClockControl.h"
#include "TestSupport.h"
#include "app/ComponentLibraries.h"
#include "components/PlayerEventSink.h"
#include "jobs/JobList.h"
#include "ui/PreviewController.h"
#include "ui/PreviewOutputNotice.h"

namespace sonvera::test {
namespace {

using Log = std::vector<std::string>;

// Gives each state the word the log uses; any value outside the three cases is logged as "?".
const char *StateName(PreviewState state) {
    switch (state) {
    case PreviewState::Playing: return "playing";
    case PreviewState::Paused: return "paused";
    case PreviewState::Stopped: return "stopped";
    }
    return "?";
}

// Each test gets a new controller over one selected job, a 4 s stereo tone at 44100 Hz. The
// controller's signals are turned into log lines, so a test checks both which reports came and
// their order.
class PreviewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllComponents();
        ASSERT_TRUE(CreateAudioComponents(components));
        auto clock = queryInterface<PlayerClockControl>(components.player.get());
        ASSERT_TRUE(clock);
        // The player is switched to silent output through its clock control before any preview
        // starts, so no sound server is needed here.
        clock->UseSilentOutput(8.0);
        path = folder.filePath(QStringLiteral("a.wav")).toStdString();
        // The 4 s length gives the "00:04" totals, and 44100 frames make one second in the
        // positions below.
        MakeTone(path, 4.0, 44100, 2, {"-c:a", "pcm_s16le"});
        ConvertJob job;
        job.sourcePath = path;
        // Append returns the new row's index; selecting it is what makes Play preview this file.
        jobs.setSelectedIndex(jobs.Append(job));

        // Each prefix ("state", "slider", "time", "failed", "notice", "withdrawn") names the
        // signal, so one flat log keeps the order across all six.
        QObject::connect(&preview, &PreviewController::stateShown,
                         [this](PreviewState state) { log.push_back(std::string("state ") + StateName(state)); });
        QObject::connect(&preview, &PreviewController::sliderPositionChanged,
                         [this](int percent) { log.push_back("slider " + std::to_string(percent)); });
        QObject::connect(&preview, &PreviewController::timeTextChanged,
                         [this](const QString &text) { log.push_back("time " + text.toStdString()); });
        QObject::connect(&preview, &PreviewController::failed,
                         [this](const std::string &message) { log.push_back("failed " + message); });
        QObject::connect(&preview, &PreviewController::noticeShown,
                         [this](const QString &text) { log.push_back("notice " + text.toStdString()); });
        QObject::connect(&preview, &PreviewController::noticeWithdrawn,
                         [this](const QString &text) { log.push_back("withdrawn " + text.toStdString()); });
    }
    // A preview still running at the end of a test is stopped while the controller and its
    // components still exist.
    void TearDown() override { preview.Stop(); }

    // What was reported since the last call.
    Log reported() { return std::exchange(log, {}); }

    QTemporaryDir folder;
    RecordingMessages messages;
    AudioComponents components;
    JobList jobs;
    // Members are built in declaration order, so components and jobs exist before the controller
    // takes them.
    PreviewController preview{components, jobs};
    std::string path;
    Log log;
};

// Follows one preview through start, position reports, pause, resume, a slider seek, stop and a
// failed start, checking what each step reports.
TEST_F(PreviewControllerTest, ReportsEachStepForTheControlsThatShowIt) {
    preview.OnPlayCommand(PlayCommand::Play);
    EXPECT_EQ(reported(), Log({"time 00:00 / 00:04", "state playing"}));
    // 2 × 44100 frames is 2 s of 4 s: the slider goes to 50 and the time to 00:02.
    preview.OnPlayerEvent(playerevent::Position, 2 * 44100);
    EXPECT_EQ(reported(), Log({"slider 50", "time 00:02 / 00:04"}));
    preview.OnPlayCommand(PlayCommand::Pause);
    EXPECT_EQ(reported(), Log({"state paused"}));
    preview.OnPlayCommand(PlayCommand::Play);
    EXPECT_EQ(reported(), Log({"state playing"})) << "a resume keeps the time where it was";

    preview.OnSliderPressed();
    EXPECT_TRUE(preview.seeking());
    // Position reports are dropped while the slider is held, so the controls stay where the user
    // is dragging.
    preview.OnPlayerEvent(playerevent::Position, 3 * 44100);
    EXPECT_EQ(reported(), Log()) << "nothing moves under a held slider";
    // 25 % of 4 s is 1 s, that is 44100 frames, which becomes the new position base and the time
    // 00:01.
    preview.OnSliderReleased(25);
    EXPECT_FALSE(preview.seeking());
    EXPECT_EQ(preview.positionBase(), 44100);
    EXPECT_EQ(reported(), Log({"time 00:01 / 00:04"}));

    preview.OnPlayCommand(PlayCommand::Stop);
    EXPECT_EQ(reported(), Log({"slider 0", "time ", "state stopped"}));
    EXPECT_EQ(preview.state(), PreviewState::Stopped);
    // An end event and a second Stop after a stop leave the log empty.
    preview.OnPlayerEvent(playerevent::Ended, 0);
    preview.OnPlayCommand(PlayCommand::Stop);
    EXPECT_EQ(reported(), Log()) << "a stopped preview reports nothing more";

    // With the file gone, Play first resets the controls as a stop does, then reports the failure
    // text.
    std::filesystem::remove(path);
    preview.OnPlayCommand(PlayCommand::Play);
    EXPECT_EQ(reported(), Log({"slider 0", "time ", "state stopped", "failed Fail to open the audio file"}));
}

// A silent-output notice shows only during a preview and is withdrawn at the next start; an output
// failure stops the preview, and its notice stays until the next Play.
TEST_F(PreviewControllerTest, TheSoundOutputsNoticeLastsUntilTheNextStart) {
    const std::string silent = PreviewSilentNotice(outputfailure::NoServer).toStdString();
    preview.OnPlayerEvent(playerevent::SilentOutput, outputfailure::NoServer);
    EXPECT_EQ(reported(), Log()) << "no notice without a preview";

    preview.OnPlayCommand(PlayCommand::Play);
    // Discards the start's own lines so that only the notice is compared.
    reported();
    preview.OnPlayerEvent(playerevent::SilentOutput, outputfailure::NoServer);
    EXPECT_EQ(reported(), Log({"notice " + silent}));
    preview.OnPlayCommand(PlayCommand::Pause);
    preview.OnPlayCommand(PlayCommand::Play);
    // The pause does not withdraw the notice; the resume does, between the paused and playing
    // reports.
    EXPECT_EQ(reported(), Log({"state paused", "withdrawn " + silent, "state playing"}));
    preview.OnPlayCommand(PlayCommand::Stop);
    preview.OnPlayCommand(PlayCommand::Play);
    EXPECT_EQ(reported(), Log({"slider 0", "time ", "state stopped", "time 00:00 / 00:04", "state playing"}))
        << "a notice is withdrawn once";

    // Losing the output stops the preview; the notice says why and stays.
    const std::string lost = PreviewOutputFailedNotice(outputfailure::Lost).toStdString();
    // A lost output stops the preview as Stop does, then shows the notice.
    preview.OnPlayerEvent(playerevent::OutputFailed, outputfailure::Lost);
    EXPECT_EQ(reported(), Log({"slider 0", "time ", "state stopped", "notice " + lost}));
    // A second failure on a stopped preview reports nothing, and its notice does not replace the
    // first.
    preview.OnPlayerEvent(playerevent::OutputFailed, outputfailure::Stalled);
    EXPECT_EQ(reported(), Log());
    // The stored notice is withdrawn before the new start's reports.
    preview.OnPlayCommand(PlayCommand::Play);
    EXPECT_EQ(reported(), Log({"withdrawn " + lost, "time 00:00 / 00:04", "state playing"}));
}

// A cue track's length and times, and the slider, count within the track: 50 % of a 2 s track is 1
// s, 44100 frames, not the image's 2 s.
TEST_F(PreviewControllerTest, ACueTrackPlaysItsOwnStretchOfTheImage) {
    ConvertJob track;
    track.sourcePath = path;
    track.cueTrack = CueTrackRange{2, 75, 225};  // from 1 s to 3 s of the 4 s image
    jobs.setSelectedIndex(jobs.Append(track));
    preview.OnPlayCommand(PlayCommand::Play);
    EXPECT_EQ(reported(), Log({"time 00:00 / 00:02", "state playing"}));
    preview.OnPlayerEvent(playerevent::Position, 44100);
    EXPECT_EQ(reported(), Log({"slider 50", "time 00:01 / 00:02"})) << "times count from the track's start";
    preview.OnSliderPressed();
    preview.OnSliderReleased(50);
    EXPECT_EQ(preview.positionBase(), 44100);
    EXPECT_EQ(reported(), Log({"time 00:01 / 00:02"}));

    // The last track runs to the image's end.
    track.cueTrack = CueTrackRange{3, 225, -1};
    jobs.setSelectedIndex(jobs.Append(track));
    // Selecting another row while playing makes Play stop the running preview first, then start
    // the new track: 3 s to 4 s, shown as 00:01.
    preview.OnPlayCommand(PlayCommand::Play);
    EXPECT_EQ(reported(), Log({"slider 0", "time ", "state stopped", "time 00:00 / 00:01", "state playing"}));
}

// Both rows point at the same file, but only the selected first row is being previewed; removing
// the other leaves it playing.
TEST_F(PreviewControllerTest, StopsWhenItsJobLeavesTheListOnly) {
    ConvertJob other;
    other.sourcePath = path;
    jobs.Append(other);
    preview.OnPlayCommand(PlayCommand::Play);
    jobs.RemoveAt(1);
    preview.StopIfJobRemoved();
    EXPECT_EQ(preview.state(), PreviewState::Playing) << "another row went";
    jobs.RemoveAt(0);
    preview.StopIfJobRemoved();
    EXPECT_EQ(preview.state(), PreviewState::Stopped);
    // Stopping because the row went shows no message box.
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace sonvera::test
