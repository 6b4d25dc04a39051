// A component that fails in the middle of a preview: every handler of the
// play button, the slider and the player ends the preview cleanly and says
// why, instead of letting the failure leave the handler.
#include <QTest>
#include <functional>

#include "FlakyComponents.h"
#include "MainWindowFixture.h"
#include "PlayerClockControl.h"

namespace sonvera::test {
namespace {

// Replaces the window's player and reader with wrappers that record each call in a shared FaultLog
// and can be armed to fail one named call. The player's clock is set to silent output before it is
// wrapped.
class PreviewFaultTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        auto clock = queryInterface<PlayerClockControl>(window->components().player.get());
        ASSERT_TRUE(clock);
        clock->UseSilentOutput(8.0);
        AudioComponents &components = window->components();
        // The wrappers take the original player and reader and the log; the window then calls
        // through them.
        components.player = ComPtr<AudioPlayer2>::adopt(new FlakyPlayer(components.player, log));
        components.reader = ComPtr<AudioFile2>::adopt(new FlakyReader(components.reader, log));

        const std::string path = folder.filePath(QStringLiteral("a.wav")).toStdString();
        MakeTone(path, 4.0, 44100, 2, {"-c:a", "pcm_s16le"});
        // The chooser will answer with this one file, so the add command adds exactly one row.
        choosers.files = {path};
        window->OnCommand(ids::IDC_ADD_FILES);
        WaitForAdding();
        ASSERT_EQ(window->jobs().Count(), 1);
    }

public:
    // Public, unlike the rest of the fixture, so the free helpers and table lambdas below can
    // drive the window.
    CConverterDlg &dialog() { return *window; }

protected:
    void play() { window->OnPlayButtonCommand(PlayCommand::Play); }
    int slider() { return window->positionSlider()->Position(); }

    // After a failure, nothing of the old preview is left: the next one starts anew.
    void expectANewPreviewStartsAtTheBeginning() {
        // Counting messages first lets the check after Stop prove the new preview showed none.
        const std::size_t messagesBefore = messages.shown.size();
        play();
        EXPECT_EQ(window->preview().state(), PreviewState::Playing);
        // A base of 0 shows the new preview did not keep the failed one's position.
        EXPECT_EQ(window->preview().positionBase(), 0);
        window->OnPlayButtonCommand(PlayCommand::Stop);
        EXPECT_EQ(window->preview().state(), PreviewState::Stopped);
        EXPECT_EQ(messages.shown.size(), messagesBefore);
    }

    FaultLog log;
};

// One row of the table: before brings the preview into the state the handler acts on, then failing
// is armed and handler runs.
struct HandlerFault {
    const char *name;
    const char *failing;                             // the operation that fails once
    std::function<void(PreviewFaultTest &)> before;  // brings the preview where the handler acts
    std::function<void(PreviewFaultTest &)> handler;
};

// Lets gtest print a row as its name and failing call instead of raw bytes.
void PrintTo(const HandlerFault &c, std::ostream *out) { *out << c.name << " with " << c.failing << " failing"; }

class HandlerFaultTest : public PreviewFaultTest, public ::testing::WithParamInterface<HandlerFault> {};

void playing(PreviewFaultTest &t) {
    t.dialog().OnPlayButtonCommand(PlayCommand::Play);
    ASSERT_EQ(t.dialog().preview().state(), PreviewState::Playing);
}
void paused(PreviewFaultTest &t) {
    playing(t);
    t.dialog().OnPlayButtonCommand(PlayCommand::Pause);
    ASSERT_EQ(t.dialog().preview().state(), PreviewState::Paused);
}
void holdingTheSlider(PreviewFaultTest &t) {
    playing(t);
    t.dialog().OnSliderPressed();
    // Moves the held slider to 50 so the release seeks there.
    t.dialog().positionSlider()->SetPosition(50);
}
void command(PreviewFaultTest &t, PlayCommand c) { t.dialog().OnPlayButtonCommand(c); }
void releaseAndRestart(PreviewFaultTest &t) {
    t.dialog().OnSliderReleased();
    // The restart after a release is queued: let it run.
    QCoreApplication::processEvents();
}

// Arms the failure only after the before step, so the setup's own calls cannot fail; then checks
// that the handler stopped player and source, cleared the slider and seeking, and showed exactly
// one message naming the failed call.
TEST_P(HandlerFaultTest, StopsThePreviewAndSaysWhy) {
    const HandlerFault &c = GetParam();
    c.before(*this);
    ASSERT_TRUE(messages.shown.empty());
    log.failNext(c.failing);

    EXPECT_NO_THROW(c.handler(*this)) << "a failure must not leave a control's or the player's handler";
    // Without this, a handler that never made the armed call would pass without testing anything.
    ASSERT_TRUE(log.failed()) << "the handler never reached " << c.failing;
    EXPECT_EQ(window->preview().state(), PreviewState::Stopped);
    EXPECT_FALSE(window->preview().seeking()) << "a held slider would keep the next preview silent";
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find(std::string(c.failing) + " failed on purpose"), std::string::npos)
        << messages.shown[0];
    EXPECT_TRUE(log.calledSinceArmed("player.Stop")) << "the player is stopped";
    EXPECT_TRUE(log.calledSinceArmed("reader.Close")) << "the source is closed";
    EXPECT_EQ(slider(), 0);
    expectANewPreviewStartsAtTheBeginning();
}

// Each row's name becomes the test's name, for example HandlerFaultTest/Resume.
INSTANTIATE_TEST_SUITE_P(
    Handlers, HandlerFaultTest,
    ::testing::Values(
        HandlerFault{"Resume", "reader.Seek", paused, [](auto &t) { command(t, PlayCommand::Play); }},
        HandlerFault{"ResumeStart", "player.Start", paused, [](auto &t) { command(t, PlayCommand::Play); }},
        HandlerFault{"Pause", "player.GetPosition", playing, [](auto &t) { command(t, PlayCommand::Pause); }},
        HandlerFault{"StopThePlayer", "player.Stop", playing, [](auto &t) { command(t, PlayCommand::Stop); }},
        HandlerFault{"StopTheSource", "reader.Close", playing, [](auto &t) { command(t, PlayCommand::Stop); }},
        HandlerFault{"SliderPress", "player.Stop", playing, [](auto &t) { t.dialog().OnSliderPressed(); }},
        HandlerFault{"SliderRelease", "reader.Seek", holdingTheSlider, [](auto &t) { t.dialog().OnSliderReleased(); }},
        HandlerFault{"RestartAfterRelease", "player.Start", holdingTheSlider, releaseAndRestart},
        HandlerFault{"NextBlock", "reader.ReadBlock", playing,
                     [](auto &t) { t.dialog().OnPlayerEvent(playerevent::NextBlock, 0); }},
        HandlerFault{"PositionReport", "reader.GetLength", playing,
                     [](auto &t) { t.dialog().OnPlayerEvent(playerevent::Position, 4410); }},
        HandlerFault{"End", "reader.Close", playing, [](auto &t) { t.dialog().OnPlayerEvent(playerevent::Ended, 0); }}),
    [](const auto &info) { return std::string(info.param.name); });

// A failure on the first block comes after the player has started, so the start path itself must
// stop the player again.
class StartFaultTest : public PreviewFaultTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(StartFaultTest, AFailureAfterThePlayerStartedStopsItAgain) {
    log.failNext(GetParam());
    play();
    ASSERT_TRUE(log.failed());
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Fail to open the audio file"});
    EXPECT_EQ(window->preview().state(), PreviewState::Stopped);
    EXPECT_TRUE(log.calledBeforeFailure("player.Start"));
    EXPECT_TRUE(log.calledSinceArmed("player.Stop")) << "the started player would play on into the next preview";
    EXPECT_TRUE(log.calledSinceArmed("reader.Close"));
    expectANewPreviewStartsAtTheBeginning();
}

INSTANTIATE_TEST_SUITE_P(FirstBlock, StartFaultTest, ::testing::Values("reader.ReadBlock", "player.WriteBlock"),
                         [](const auto &info) {
                             // Names each case by the part after the dot: "reader.ReadBlock"
                             // becomes ReadBlock.
                             return std::string(info.param).substr(std::string(info.param).find('.') + 1);
                         });

}  // namespace
}  // namespace sonvera::test
