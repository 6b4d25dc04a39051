// The preview through a real sound server: a private PulseAudio server with a
// null sink, whose monitor is recorded and analysed.
#include <QAbstractSlider>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "MainWindowFixture.h"
#include "PulseServer.h"
#include "SoundAnalysis.h"
#include "resources/ids.h"
#include "ui/StatusLine.h"

namespace sonvera::test {
namespace {

using namespace ids;

constexpr int kRate = PulseServer::kRate;
// 30000 ms bounds each wait only so a stuck test ends; a passing wait returns as soon as its
// condition holds.
constexpr int kPatienceMs = 30000;  // only a guard against hanging, never a speed limit
// Level below which trackSteps counts a stretch of the recording as silent.
constexpr float kSilence = 0.01f;
// Matches the 0.2 s steps of SteppedTones.
constexpr double kStepSeconds = 0.2;

// Ten tones of 0.2 s, 500 Hz to 1400 Hz: the pitch tells the place in the source.
std::string SteppedTones(int rate) {
    // The pitch rises by 100 Hz every 0.2 s over d=2 s: at t = 0.65 s, floor(0.65/0.2) = 3, so 800
    // Hz.
    return "aevalsrc=0.5*sin(2*PI*(500+100*floor(t/0.2))*t):d=2:s=" + std::to_string(rate);
}
std::vector<double> StepFrequencies() {
    std::vector<double> steps;
    // The ten pitches in source order, 500 Hz to 1400 Hz, as trackSteps is given them.
    for (int i = 0; i < 10; ++i) steps.push_back(500 + 100 * i);
    return steps;
}

// Starts a private server before the window exists and records its monitor; without a server the
// test is skipped, not failed. Teardown stops the recorder, then the window, then the server.
class PreviewSoundTest : public MainWindowTest {
protected:
    void SetUp() override {
        std::string why;
        if (!server.start(&why)) GTEST_SKIP() << "No sound server for this test: " << why;
        MainWindowTest::SetUp();
        ASSERT_TRUE(recorder.start(&why)) << why;
    }
    void TearDown() override {
        recorder.stop();
        MainWindowTest::TearDown();
        server.kill();
    }

    // Makes a file from a lavfi expression and codec arguments, then adds it through the file
    // chooser and waits until it is in the list.
    std::string addSource(const std::string &name, const std::string &lavfi, int channels,
                          const std::vector<std::string> &codec) {
        const std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
        makeAudio(path, lavfi, channels, codec);
        choosers.files = {path};
        window->OnCommand(IDC_ADD_FILES);
        WaitForAdding();
        return path;
    }
    bool waitFor(const std::function<bool()> &condition) {
        // Polls the recorder on every check, so the recording keeps growing while the test waits.
        return QTest::qWaitFor(
            [&] {
                recorder.poll();
                return condition();
            },
            kPatienceMs);
    }
    // Lets a little more of the timeline arrive, so that what just played is in the recording.
    void recordOn(double seconds) {
        // poll returns the frames recorded so far; the wait ends once the given seconds more have
        // come, 0.1 s being kRate/10 frames.
        const std::int64_t until = recorder.poll() + static_cast<std::int64_t>(seconds * kRate);
        ASSERT_TRUE(waitFor([&] { return recorder.frames() >= until; }));
    }
    bool soundingSince(std::int64_t frame) {
        const std::int64_t end = recorder.poll();
        // Needs more than kRate/50 frames (20 ms) after frame, and a level above 0.1 over the last
        // 20 ms, never starting before frame.
        return end - frame > kRate / 50 && rms(recording(), std::max(frame, end - kRate / 50), end) > 0.1;
    }
    Recording recording() const { return {recorder.samples(), PulseServer::kChannels, kRate}; }
    int slider() { return window->positionSlider()->Position(); }
    QString statusText() { return window->statusLine()->text(); }
    QAbstractSlider *sliderWidget() { return qobject_cast<QAbstractSlider *>(Control(IDC_POSITION_SLIDER)); }
    QPoint sliderAt(double fraction) {
        // A point at the given fraction of the slider's width, halfway down, for mouse clicks.
        return {static_cast<int>(sliderWidget()->width() * fraction), sliderWidget()->height() / 2};
    }
    void playToTheEnd() {
        window->OnPlayButtonCommand(PlayCommand::Play);
        ASSERT_EQ(window->preview().state(), PreviewState::Playing);
        // Only the end event can stop this preview, so reaching Stopped proves it came.
        ASSERT_TRUE(waitFor([&] { return window->preview().state() == PreviewState::Stopped; }))
            << "the end event stops the preview";
    }

    PulseServer server;
    MonitorRecorder recorder;
};

struct ToneCase {
    const char *name;
    const char *fileName;
    int rate;
    int channels;
    std::vector<std::string> codec;
};

void PrintTo(const ToneCase &c, std::ostream *out) { *out << c.name; }

class PreviewToneTest : public PreviewSoundTest, public ::testing::WithParamInterface<ToneCase> {};

// Compares the heard tone to the decoded source: its length within 5 ms of 1.5 s, and on each
// output channel the source's level within 5 % and 1000 Hz within 2 Hz.
TEST_P(PreviewToneTest, PlaysAtTheSourcesLevelPitchAndSpeed) {
    const ToneCase &c = GetParam();
    constexpr double kSeconds = 1.5;
    const std::string path =
        addSource(c.fileName, "aevalsrc=0.5*sin(2*PI*1000*t):d=1.5:s=" + std::to_string(c.rate), c.channels, c.codec);
    const std::vector<float> decoded = decodedSamples(path);
    const Recording source{decoded, c.channels, c.rate};
    // Measured over the middle half of the source, away from its start and end.
    const double sourceLevel = rms(source, source.frames() / 4, source.frames() * 3 / 4);
    playToTheEnd();
    recordOn(0.1);

    const Recording heard = recording();
    const Span tone = soundingSpan(heard, 0.05f);
    EXPECT_NEAR(heard.seconds(tone.length()), kSeconds, 0.005) << "all of it, at the right speed";
    // A fifth of a second at each edge of the heard tone is left out of the level and pitch
    // checks.
    const std::int64_t margin = kRate / 5;
    for (int channel = 0; channel < PulseServer::kChannels; ++channel) {
        // A mono source sounds on both sides at its own level.
        EXPECT_NEAR(rms(heard, tone.begin + margin, tone.end - margin, channel), sourceLevel, sourceLevel * 0.05)
            << "level of channel " << channel;
        EXPECT_NEAR(toneFrequency(heard, tone.begin + margin, tone.end - margin, channel), 1000, 2)
            << "pitch of channel " << channel;
    }
    EXPECT_TRUE(messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Sources, PreviewToneTest,
                         ::testing::Values(ToneCase{"wav", "a.wav", 44100, 2, {"-c:a", "pcm_s16le"}},
                                           ToneCase{"mp3", "a.mp3", 44100, 2, {"-c:a", "libmp3lame", "-b:a", "192k"}},
                                           ToneCase{"wav_mono_22k", "m.wav", 22050, 1, {"-c:a", "pcm_s16le"}}),
                         [](const ::testing::TestParamInfo<ToneCase> &info) { return std::string(info.param.name); });

TEST_F(PreviewSoundTest, TheEndComesSoonAfterTheLastSampleWithTheWholeTail) {
    // A length that is no round number of blocks; the last 0.1 s sound higher.
    constexpr std::int64_t kFrames = 66150 + 544;
    const double seconds = static_cast<double>(kFrames) / kRate;
    const std::string path =
        addSource("tail.wav",
                  "aevalsrc=0.5*sin(2*PI*if(lt(t\\," + std::to_string(seconds - 0.1) +
                      ")\\,1000\\,2000)*t):d=2:s=44100," + "atrim=end_sample=" + std::to_string(kFrames),
                  2, {"-c:a", "pcm_s16le"});
    // Guards the length the checks below rely on.
    ASSERT_EQ(DecodedFrames(path), kFrames);

    window->OnPlayButtonCommand(PlayCommand::Play);
    ASSERT_TRUE(waitFor([&] { return window->preview().state() == PreviewState::Stopped; }));
    // The recording's length at the moment the stop was seen.
    const std::int64_t endedAt = recorder.frames();
    recordOn(0.1);

    const Recording heard = recording();
    const Span tone = soundingSpan(heard, 0.05f);
    EXPECT_NEAR(heard.seconds(tone.length()), seconds, 0.005) << "nothing is cut off";
    const StepTrack track = trackSteps(heard, {1000, 2000}, kSilence);
    // Step 1 is the 2000 Hz tail, which must last its whole 0.1 s.
    EXPECT_NEAR(heard.seconds(track.framesOf(1)), 0.1, 0.011) << "the tail sounds whole";
    // The stop must come within 0.5 s after the last sound.
    EXPECT_LT(heard.seconds(endedAt - tone.end), 0.5) << "the end event comes soon after the last sample";
    EXPECT_EQ(slider(), 0);
}

TEST_F(PreviewSoundTest, PauseAndPlayGoOnWhereThePreviewPaused) {
    addSource("steps.wav", SteppedTones(kRate), 2, {"-c:a", "pcm_s16le"});
    window->OnPlayButtonCommand(PlayCommand::Play);
    // Pause in the middle of the fourth tone.
    ASSERT_TRUE(waitFor([&] {
        const Recording heard = recording();
        // The last 10 ms above 780 Hz means the 800 Hz tone, the fourth, is playing.
        return heard.frames() > kRate / 100 && toneFrequency(heard, heard.frames() - kRate / 100, heard.frames()) > 780;
    }));
    window->OnPlayButtonCommand(PlayCommand::Pause);
    ASSERT_EQ(window->preview().state(), PreviewState::Paused);
    // Records 0.3 s of the pause.
    recordOn(0.3);
    window->OnPlayButtonCommand(PlayCommand::Play);
    ASSERT_EQ(window->preview().state(), PreviewState::Playing);
    ASSERT_TRUE(waitFor([&] { return window->preview().state() == PreviewState::Stopped; }));
    recordOn(0.1);

    const StepTrack track = trackSteps(recording(), StepFrequencies(), kSilence);
    // The first silent hop after sound starts is the pause; the first sounding hop after it is the
    // resume.
    const std::size_t paused = track.firstSilent(track.firstSounding());
    const std::size_t resumed = track.firstSounding(paused);
    ASSERT_LT(resumed, track.steps.size()) << "it plays on after the pause";
    // At least 0.25 s of the 0.3 s pause must be silent.
    EXPECT_GE(static_cast<double>((resumed - paused) * track.hopFrames) / kRate, 0.25) << "silent while paused";
    // The hops that straddle the cut mix tone and silence and name no tone:
    // the tone before the pause is the last one named.
    std::size_t before = paused;
    while (before > 0 && track.steps[before - 1] < 0) --before;
    ASSERT_GT(before, 0u);
    const int lastHeard = track.steps[before - 1];
    // The pause came on the fourth tone, so the last named tone is at least the third.
    ASSERT_GE(lastHeard, 2);
    // A pause that fell on the last milliseconds of a tone goes on with the next.
    EXPECT_GE(track.steps[resumed], lastHeard) << "the same tone on both sides of the pause";
    EXPECT_LE(track.steps[resumed], lastHeard + 1) << "the same tone on both sides of the pause";
    // Each tone heard for 0.2 ± 0.05 s shows nothing was skipped or played twice around the pause.
    for (int step = 0; step < 10; ++step)
        EXPECT_NEAR(static_cast<double>(track.framesOf(step)) / kRate, kStepSeconds, 0.05)
            << "tone " << step << " is heard once, whole: neither skipped nor repeated around the pause";
}

// Clicks the slider at three quarters and checks that playback goes on from the tone at the chosen
// position, with only the rest of that tone and then every later tone whole.
TEST_F(PreviewSoundTest, ReleasingTheSliderPlaysFromThere) {
    addSource("steps.wav", SteppedTones(kRate), 2, {"-c:a", "pcm_s16le"});
    window->OnPlayButtonCommand(PlayCommand::Play);
    ASSERT_TRUE(waitFor([&] { return soundingSince(0); }));
    const std::int64_t clickedAt = recorder.poll();
    QTest::mousePress(sliderWidget(), Qt::LeftButton, {}, sliderAt(0.75));
    QTest::mouseRelease(sliderWidget(), Qt::LeftButton, {}, sliderAt(0.75));
    const long long target = window->preview().positionBase();
    // Above one second shows the click moved the position base forward.
    ASSERT_GT(target, kRate);
    ASSERT_TRUE(waitFor([&] { return window->preview().state() == PreviewState::Stopped; }));
    recordOn(0.1);

    const auto stepFrames = static_cast<std::int64_t>(kStepSeconds * kRate);
    // The tone at the target: for a target of 1.5 s, 1.5 / 0.2 = 7.5, so tone 7.
    const int first = static_cast<int>(target / stepFrames);
    const StepTrack track = trackSteps(recording(), StepFrequencies(), kSilence);
    // Starts two hops after the click's hop, past the hops that straddle it.
    const auto afterClick = static_cast<std::size_t>(clickedAt / track.hopFrames) + 2;
    const std::size_t restarted = track.firstSounding(afterClick);
    ASSERT_LT(restarted, track.steps.size());
    // Some of the tone that sounded at the click may still follow it; then comes the chosen place.
    std::size_t landed = restarted;
    while (landed < track.steps.size() && track.steps[landed] != -2 && track.steps[landed] < first) ++landed;
    while (landed < track.steps.size() && track.steps[landed] < 0) ++landed;
    ASSERT_LT(landed, track.steps.size());
    EXPECT_EQ(track.steps[landed], first) << "plays on from the tone at the chosen place";
    // What is left of the chosen tone: with a target of 1.5 s, tone 7 ends at 8 × 0.2 = 1.6 s, so
    // 0.1 s.
    const double rest = static_cast<double>((first + 1) * stepFrames - target) / kRate;
    EXPECT_NEAR(static_cast<double>(track.framesOf(first, landed)) / kRate, rest, 0.05);
    for (int step = first + 1; step < 10; ++step)
        EXPECT_NEAR(static_cast<double>(track.framesOf(step, landed)) / kRate, kStepSeconds, 0.03) << step;
}

// Fifty quick press-release pairs must leave the preview playing, not stuck seeking, and showing
// no message.
TEST_F(PreviewSoundTest, QuickClicksOnTheSliderWhilePlayingAreSafe) {
    addSource("steps.wav", SteppedTones(kRate), 2, {"-c:a", "pcm_s16le"});
    window->OnPlayButtonCommand(PlayCommand::Play);
    ASSERT_TRUE(waitFor([&] { return soundingSince(0); }));
    QAbstractSlider *widget = sliderWidget();
    for (int i = 0; i < 50; ++i) {
        // Press and release wait together in the queue, as when a user clicks quickly.
        const QPoint at = sliderAt(0.05 + 0.01 * (i % 30));
        const QPointF global = widget->mapToGlobal(QPointF(at));
        QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, QPointF(at), global,
                                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(at), global,
                                                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        // Both queued events are handled in one pass, as quick clicks would be.
        QCoreApplication::processEvents();
        if (i % 10 == 9) {
            // Now and then the sound is let come back before the next click.
            const std::int64_t clicked = recorder.poll();
            ASSERT_TRUE(waitFor([&] { return soundingSince(clicked); })) << "after click " << i;
        }
    }
    const std::int64_t lastClick = recorder.poll();
    ASSERT_TRUE(waitFor([&] { return soundingSince(lastClick); })) << "the preview plays on after the clicks";
    EXPECT_EQ(window->preview().state(), PreviewState::Playing);
    EXPECT_FALSE(window->preview().seeking());
    window->OnPlayButtonCommand(PlayCommand::Stop);
    EXPECT_EQ(window->preview().state(), PreviewState::Stopped);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PreviewSoundTest, AStalledServerNeverBlocksTheWindow) {
    addSource("a.wav", "aevalsrc=0.5*sin(2*PI*1000*t):d=3:s=44100", 2, {"-c:a", "pcm_s16le"});
    recorder.stop();
    server.freeze();

    // Should the window's thread block on the frozen server, the watchdog thaws
    // it after a while so that the test ends and fails instead of hanging.
    std::mutex mutex;
    std::condition_variable returned;
    // Guarded by the mutex; the predicate wait also catches a notify sent before the watchdog
    // starts waiting.
    bool playReturned = false;
    std::atomic<bool> watchdogFired{false};
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!returned.wait_for(lock, std::chrono::seconds(15), [&] { return playReturned; })) {
            watchdogFired = true;
            // Thawing lets a Play blocked on the server return, so the test fails instead of
            // hanging.
            server.thaw();
        }
    });
    window->OnPlayButtonCommand(PlayCommand::Play);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        playReturned = true;
    }
    returned.notify_all();
    // Joined before watchdogFired is read, so the flag is final.
    watchdog.join();
    EXPECT_FALSE(watchdogFired) << "Play waited for the frozen server";

    int ticks = 0;
    // The timer ticks every 10 ms only while the window's thread runs its event loop.
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { ++ticks; });
    heartbeat.start(10);
    // Waits for the slider to move or the preview to stop; the next check then fails if it
    // stopped.
    EXPECT_TRUE(waitFor([&] { return slider() > 0 || window->preview().state() == PreviewState::Stopped; }))
        << "the preview goes on silently";
    EXPECT_EQ(window->preview().state(), PreviewState::Playing);
    EXPECT_GT(ticks, 0) << "the window's thread kept running its timers";
    EXPECT_EQ(statusText().toStdString(),
              "No sound output (the sound server did not answer): the preview plays silently.");
    EXPECT_TRUE(messages.shown.empty()) << "the status line tells it, no message box";
    window->OnPlayButtonCommand(PlayCommand::Stop);
    EXPECT_EQ(window->preview().state(), PreviewState::Stopped);
    // The server runs again for teardown.
    server.thaw();
}

TEST_F(PreviewSoundTest, ARestartedServerIsUsedAgain) {
    addSource("a.wav", "aevalsrc=0.5*sin(2*PI*1000*t):d=0.5:s=44100", 2, {"-c:a", "pcm_s16le"});
    playToTheEnd();
    recordOn(0.1);
    EXPECT_NEAR(recording().seconds(soundingSpan(recording(), 0.05f).length()), 0.5, 0.005);

    recorder.stop();
    server.kill();
    // Without a server, the preview still runs to its end, silently.
    playToTheEnd();  // no server: silently, and the status line says so
    EXPECT_EQ(statusText().toStdString(), "No sound output (no sound server is running): the preview plays silently.");

    std::string why;
    ASSERT_TRUE(server.start(&why)) << why;
    ASSERT_TRUE(recorder.start(&why)) << why;
    playToTheEnd();
    recordOn(0.1);
    EXPECT_NEAR(recording().seconds(soundingSpan(recording(), 0.05f).length()), 0.5, 0.005)
        << "the new server plays the preview";
    // Once a new preview plays through the server, the silent-output notice is gone.
    EXPECT_EQ(statusText().toStdString(), "") << "the notice went with the silence";
    EXPECT_TRUE(messages.shown.empty());
}

struct ServerFault {
    const char *name;
    // The PulseServer call that breaks the server while the preview plays.
    void (PulseServer::*breakServer)();
    const char *notice;
};

void PrintTo(const ServerFault &c, std::ostream *out) { *out << c.name; }

class PreviewServerFaultTest : public PreviewSoundTest, public ::testing::WithParamInterface<ServerFault> {};

TEST_P(PreviewServerFaultTest, AServerThatFailsWhilePlayingStopsThePreviewAndTheStatusLineSaysWhy) {
    const ServerFault &c = GetParam();
    // Longer than the patience: only the failure can end this preview in time.
    addSource("a.wav", "aevalsrc=0.5*sin(2*PI*1000*t):d=60:s=44100", 2, {"-c:a", "pcm_s16le"});
    // Other status text is shown first, so the check proves the notice replaces it.
    window->statusLine()->ShowText(QStringLiteral("2 converted"));
    window->OnPlayButtonCommand(PlayCommand::Play);
    ASSERT_TRUE(waitFor([&] { return soundingSince(0); }));
    recorder.stop();
    (server.*c.breakServer)();

    ASSERT_TRUE(waitFor([&] { return window->preview().state() == PreviewState::Stopped; }))
        << "the preview does not go on without its sound";
    EXPECT_EQ(statusText().toStdString(), c.notice);
    EXPECT_TRUE(messages.shown.empty()) << "the status line tells it, no message box";
    EXPECT_EQ(slider(), 0);
    // The time label is cleared as on a normal stop.
    EXPECT_TRUE(window->previewTimeLabel()->text().isEmpty());
    server.thaw();

    // The next preview starts anew, from the start of the file.
    window->OnPlayButtonCommand(PlayCommand::Play);
    EXPECT_EQ(window->preview().state(), PreviewState::Playing);
    // The next preview starts from the file's beginning, not from where the failed one stopped.
    EXPECT_EQ(window->preview().positionBase(), 0);
    window->OnPlayButtonCommand(PlayCommand::Stop);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PreviewServerFaultTest,
    ::testing::Values(
        ServerFault{"frozen", &PulseServer::freeze, "The preview stopped: the sound server stopped answering."},
        ServerFault{"killed", &PulseServer::kill, "The preview stopped: the connection to the sound server was lost."}),
    [](const ::testing::TestParamInfo<ServerFault> &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sonvera::test
