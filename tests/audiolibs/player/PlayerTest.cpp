/*
 * Runs AudioPlayer2 against a recording event sink and checks how many events come, in what order
 * and on which thread, what position is reported, and what happens at stop, end, restart and
 * output failure. The fixture switches the player to the silent output through PlayerClockControl
 * at kClockSpeed, sets 44100 Hz stereo and advises a RecordingSink. feedFrom makes the sink answer
 * every NextBlock or NextBlockAgain event at once by writing the next block of a BlockSequence.
 * Some tests replace the player with one without the clock hook, or start a PulseServer, skipping
 * if it cannot start, to play to a sound server and make it fail.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QThread>
#include <functional>
#include <ostream>
#include <vector>

#include "PlayerClockControl.h"
#include "PulseServer.h"
#include "TestApplication.h"
#include "TestSupport.h"
#include "components/AudioPlayer2.h"
#include "components/ComponentRegistry.h"

namespace sonvera {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
// 8820 frames, 200 ms at 44100 Hz.
constexpr std::int64_t kBlockFrames = kRate / 5;
constexpr double kClockSpeed = 20;
constexpr int kPatienceMs = 30000;  // only a guard against hanging, never a speed limit
constexpr int kSettleMs = 300;      // long enough for stray events to show

// One recorded event: its id, its argument, and the thread it arrived on.
struct Event {
    int id;
    std::int64_t argument;
    QThread *thread;
};

// Hands itself out only for the PlayerEvents and Unknown interfaces, adding a reference each time,
// and records every event.
class RecordingSink final : public RefCounted<PlayerEventSink> {
public:
    IUnknown *QueryInterface(const Guid &iid) override {
        if (iid == iid::PlayerEvents || iid == iid::Unknown) {
            AddRef();
            return this;
        }
        return nullptr;
    }
    // depth above 1 means an event arrived while an earlier one was still being handled.
    // insideWriteBlock means the event arrived during the fixture's WriteBlock call. Either sets
    // calledReentrantly, which the tests expect to stay false.
    void Invoke(int dispId, std::int64_t argument) override {
        ++depth;
        if (depth > 1 || insideWriteBlock) calledReentrantly = true;
        events.push_back({dispId, argument, QThread::currentThread()});
        // The event is recorded before onEvent runs, so a handler that stops or drops the player
        // finds its own event already in events.
        if (onEvent) onEvent(dispId, argument);
        --depth;
    }

    int count(int id) const {
        int n = 0;
        for (const Event &e : events) n += e.id == id;
        return n;
    }
    // Position arguments in the order they arrived.
    std::vector<std::int64_t> positions() const {
        std::vector<std::int64_t> result;
        for (const Event &e : events)
            if (e.id == playerevent::Position) result.push_back(e.argument);
        return result;
    }

    std::vector<Event> events;
    std::function<void(int, std::int64_t)> onEvent;
    int depth = 0;
    bool insideWriteBlock = false;
    bool calledReentrantly = false;
};

// A source of silence-free test blocks: 200 ms each, then one empty block.
class BlockSequence {
public:
    explicit BlockSequence(std::int64_t totalFrames) : left_(totalFrames) {}
    // Gives up to 8820 frames of the constant 0.25 per call, then empty blocks. For kRate + 17 =
    // 44117 frames, that is five full blocks, one block of 17 frames, and then empty blocks.
    SampleBlock next() {
        SampleBlock block;
        const std::int64_t frames = std::min(left_, kBlockFrames);
        block.samples.assign(static_cast<std::size_t>(frames * kChannels), 0.25f);
        left_ -= frames;
        // Set by the first empty block; every later call also gives an empty block.
        if (frames == 0) endHandedOut = true;
        return block;
    }
    bool endHandedOut = false;

private:
    std::int64_t left_;
};

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureApplication();
        test::RegisterAllComponents();
        player = CreateInstance<AudioPlayer2>(clsid::AudioPlayer2);
        ComPtr<PlayerClockControl> clock = queryInterface<PlayerClockControl>(player.get());
        ASSERT_TRUE(clock);
        // Plays to the silent output at kClockSpeed instead of a sound device.
        clock->UseSilentOutput(kClockSpeed);
        player->SetFormat(kRate, kChannels);
        // The fixture keeps one reference to the sink and releases it in TearDown.
        sink = new RecordingSink;
        player->Advise(sink);
    }
    void TearDown() override {
        // The player stops calling the sink before the sink is released. The check covers tests
        // that drop the player.
        if (player) player->Advise(nullptr);
        sink->Release();
    }

    // Answers every request for a block the way the main window does: at once, from the sequence.
    void feedFrom(BlockSequence &sequence) {
        // The sequence is captured by reference, so it must stay alive as long as the player can
        // still ask for blocks.
        sink->onEvent = [this, &sequence](int id, std::int64_t) {
            if (id == playerevent::NextBlock || id == playerevent::NextBlockAgain) write(sequence.next());
        };
    }
    // Marks the span of WriteBlock, so an event raised inside it counts as reentrant.
    void write(const SampleBlock &block) {
        sink->insideWriteBlock = true;
        player->WriteBlock(block);
        sink->insideWriteBlock = false;
    }
    // Processes Qt events for up to 30 s until the first Ended arrives, and gives false on
    // timeout.
    bool waitForEnd() {
        return QTest::qWaitFor([this] { return sink->count(playerevent::Ended) > 0; }, kPatienceMs);
    }

    ComPtr<AudioPlayer2> player;
    RecordingSink *sink = nullptr;
};

// Ten blocks of 8820 frames, 88200 frames in all.
TEST_F(PlayerTest, PlaysASequenceToItsEndAndReportsTheEndOnce) {
    const std::int64_t total = 2 * kRate;
    BlockSequence sequence(total);
    feedFrom(sequence);
    bool endHandedOutWhenEnded = false;
    int requestsAfterTheEnd = 0;
    // The init-capture copies feedFrom's handler, so the wrapper still feeds blocks after it
    // replaces sink->onEvent. It notes whether the empty block had been given when Ended came, and
    // counts block requests after the end.
    sink->onEvent = [&, feed = sink->onEvent](int id, std::int64_t argument) {
        if (id == playerevent::Ended) endHandedOutWhenEnded = sequence.endHandedOut;
        if (id == playerevent::NextBlock && sequence.endHandedOut) ++requestsAfterTheEnd;
        feed(id, argument);
    };

    player->Start();
    // Only the first block is written by hand; the rest answer NextBlock requests.
    write(sequence.next());
    ASSERT_TRUE(waitForEnd());
    QTest::qWait(kSettleMs);

    EXPECT_EQ(sink->count(playerevent::Ended), 1);
    EXPECT_EQ(sink->events.back().id, playerevent::Ended) << "events came after the end";
    EXPECT_TRUE(endHandedOutWhenEnded);
    EXPECT_EQ(requestsAfterTheEnd, 0);
    const std::vector<std::int64_t> positions = sink->positions();
    ASSERT_FALSE(positions.empty());
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    // The last position equals every frame written, and so does GetPosition.
    EXPECT_EQ(positions.back(), total);
    EXPECT_EQ(player->GetPosition(), total);
    // Every event must arrive on the thread that runs the test.
    for (const Event &event : sink->events) EXPECT_EQ(event.thread, QThread::currentThread()) << event.id;
    EXPECT_FALSE(sink->calledReentrantly);
}

TEST_F(PlayerTest, StopDropsTheQueueAndSilencesThePlayer) {
    for (int i = 0; i < 10; ++i) write(BlockSequence(kBlockFrames).next());  // 2 s queued, nobody feeds more
    player->Start();
    // Waits for a position above 0, so Stop comes in the middle of play.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            const auto positions = sink->positions();
            return !positions.empty() && positions.back() > 0;
        },
        kPatienceMs));
    player->Stop();
    const std::int64_t stoppedAt = player->GetPosition();
    const std::size_t eventsAtStop = sink->events.size();
    QTest::qWait(kSettleMs);

    EXPECT_EQ(sink->events.size(), eventsAtStop) << "events after Stop";
    EXPECT_GT(stoppedAt, 0);
    // The stop falls inside the 2 s that were queued.
    EXPECT_LE(stoppedAt, 2 * kRate);
    EXPECT_EQ(player->GetPosition(), stoppedAt) << "the position kept moving after Stop";

    // Played again with only the end of the source: nothing of the dropped queue may sound.
    BlockSequence endOnly(0);
    // endOnly gives an empty block at once. Since the position must stay 0 through to Ended, none
    // of the dropped queue may play.
    feedFrom(endOnly);
    player->Start();
    // Start sets the position to 0 before anything plays.
    EXPECT_EQ(player->GetPosition(), 0);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(player->GetPosition(), 0);
    EXPECT_EQ(sink->events.back().id, playerevent::Ended);
}

TEST_F(PlayerTest, StartAfterStopCountsFromZero) {
    BlockSequence first(2 * kRate);
    feedFrom(first);
    player->Start();
    ASSERT_TRUE(QTest::qWaitFor([this] { return player->GetPosition() > kBlockFrames; }, kPatienceMs));
    player->Stop();
    const std::size_t eventsBeforeRestart = sink->events.size();

    BlockSequence second(kRate);
    feedFrom(second);
    player->Start();
    write(second.next());
    ASSERT_TRUE(waitForEnd());

    std::vector<std::int64_t> restarted;
    // Only positions reported after the restart are taken. The first is at most 44100 and the last
    // exactly 44100, so counting started again from 0 and not from where Stop left it.
    for (std::size_t i = eventsBeforeRestart; i < sink->events.size(); ++i)
        if (sink->events[i].id == playerevent::Position) restarted.push_back(sink->events[i].argument);
    ASSERT_FALSE(restarted.empty());
    EXPECT_LE(restarted.front(), kRate);
    EXPECT_EQ(restarted.back(), kRate);
    EXPECT_EQ(player->GetPosition(), kRate);
}

TEST_F(PlayerTest, ASinkThatStopsOnTheEndCanPlayAgain) {
    BlockSequence sequence(kBlockFrames * 2);
    feedFrom(sequence);
    // Stop is called from inside the Ended event. The next run of three blocks, 26460 frames, must
    // still play to its end.
    sink->onEvent = [this, feed = sink->onEvent](int id, std::int64_t argument) {
        if (id == playerevent::Ended) player->Stop();  // what the main window does
        feed(id, argument);
    };
    player->Start();
    ASSERT_TRUE(waitForEnd());
    QTest::qWait(kSettleMs);
    EXPECT_EQ(sink->count(playerevent::Ended), 1);
    EXPECT_EQ(sink->events.back().id, playerevent::Ended);

    BlockSequence again(kBlockFrames * 3);
    feedFrom(again);
    // Clearing events lets positions() below see only the second run.
    sink->events.clear();
    player->Start();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(sink->positions().back(), kBlockFrames * 3);
}

TEST_F(PlayerTest, ASinkMayLetGoOfThePlayerWhenItEnds) {
    BlockSequence sequence(kBlockFrames);
    feedFrom(sequence);
    // Inside Ended the handler unadvises and drops the test's last reference. The player must get
    // through its own callback and send nothing more, so Ended is counted once.
    sink->onEvent = [this, feed = sink->onEvent](int id, std::int64_t argument) {
        if (id == playerevent::Ended) {
            player->Advise(nullptr);
            player.reset();  // the last reference goes inside the player's own event
        } else {
            feed(id, argument);
        }
    };
    player->Start();
    ASSERT_TRUE(waitForEnd());
    QTest::qWait(kSettleMs);
    EXPECT_EQ(sink->count(playerevent::Ended), 1);
    // player is empty here, so TearDown skips its Advise call.
    EXPECT_FALSE(player);
}

TEST_F(PlayerTest, TheMachinesOwnOutputPlaysToTheEndToo) {
    // No clock hook: a sound device if there is one, else the real-time silent output.
    player = CreateInstance<AudioPlayer2>(clsid::AudioPlayer2);
    // This player has no clock hook, so it gets the format and sink by hand.
    player->SetFormat(kRate, kChannels);
    player->Advise(sink);
    BlockSequence sequence(kBlockFrames * 2);
    feedFrom(sequence);
    player->Start();
    ASSERT_TRUE(waitForEnd());
    // Two blocks, 17640 frames, played to the end.
    EXPECT_EQ(player->GetPosition(), kBlockFrames * 2);
    EXPECT_EQ(sink->count(playerevent::Ended), 1);
}

TEST_F(PlayerTest, ASoundServerPlaysEveryFrameThenTheEndComesOnce) {
    test::PulseServer server;
    std::string why;
    if (!server.start(&why)) GTEST_SKIP() << "No sound server for this test: " << why;
    // The new player plays to the started sound server.
    player = CreateInstance<AudioPlayer2>(clsid::AudioPlayer2);
    player->SetFormat(kRate, kChannels);
    player->Advise(sink);
    // No round number of blocks: the count of frames heard must still come out exact.
    const std::int64_t total = kRate + 17;
    BlockSequence sequence(total);
    feedFrom(sequence);
    player->Start();
    ASSERT_TRUE(waitForEnd());
    QTest::qWait(kSettleMs);

    // Every one of the 44117 frames must be counted, with Ended once and last, rising positions,
    // and no reentrant event.
    EXPECT_EQ(sink->count(playerevent::Ended), 1);
    EXPECT_EQ(sink->events.back().id, playerevent::Ended);
    const std::vector<std::int64_t> positions = sink->positions();
    ASSERT_FALSE(positions.empty());
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(positions.back(), total);
    EXPECT_EQ(player->GetPosition(), total);
    EXPECT_FALSE(sink->calledReentrantly);
}

TEST_F(PlayerTest, WithoutASoundServerItPlaysSilentlyAndSaysWhyOnce) {
    test::PulseServer server;
    std::string why;
    if (!server.start(&why)) GTEST_SKIP() << "No sound server for this test: " << why;
    server.kill();  // the address stays: nothing answers there any more
    player = CreateInstance<AudioPlayer2>(clsid::AudioPlayer2);
    player->SetFormat(kRate, kChannels);
    player->Advise(sink);
    BlockSequence sequence(kBlockFrames * 2);
    feedFrom(sequence);
    player->Start();
    ASSERT_TRUE(waitForEnd());

    // Exactly one SilentOutput event with reason NoServer, coming before any other event, no
    // OutputFailed, and the silent output still plays all 17640 frames.
    EXPECT_EQ(sink->count(playerevent::SilentOutput), 1);
    EXPECT_EQ(sink->count(playerevent::OutputFailed), 0);
    ASSERT_FALSE(sink->events.empty());
    EXPECT_EQ(sink->events.front().id, playerevent::SilentOutput) << "told before anything plays";
    EXPECT_EQ(sink->events.front().argument, outputfailure::NoServer);
    EXPECT_EQ(player->GetPosition(), kBlockFrames * 2) << "the silent clock played it all";
}

// The instance's name, the PulseServer call that breaks the server mid-play, and the outputfailure
// reason the player must report.
struct ServerFault {
    const char *name;
    void (test::PulseServer::*breakServer)();
    int reason;
};

void PrintTo(const ServerFault &c, std::ostream *out) { *out << c.name; }

class PlayerServerFaultTest : public PlayerTest, public ::testing::WithParamInterface<ServerFault> {};

TEST_P(PlayerServerFaultTest, AServerThatFailsWhilePlayingEndsTheRunAndSaysWhy) {
    const ServerFault &c = GetParam();
    test::PulseServer server;
    std::string why;
    if (!server.start(&why)) GTEST_SKIP() << "No sound server for this test: " << why;
    player = CreateInstance<AudioPlayer2>(clsid::AudioPlayer2);
    player->SetFormat(kRate, kChannels);
    player->Advise(sink);
    BlockSequence sequence(kRate * 60);
    feedFrom(sequence);
    player->Start();
    // Waits until more than one block has played before breaking the server.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->GetPosition() > kBlockFrames; }, kPatienceMs));
    (server.*c.breakServer)();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink->count(playerevent::OutputFailed) > 0; }, kPatienceMs));

    EXPECT_EQ(sink->count(playerevent::OutputFailed), 1);
    EXPECT_EQ(sink->events.back().id, playerevent::OutputFailed);
    // The run ends with one OutputFailed carrying the case's reason. There is no Ended and no
    // switch to silent output, and the position stopped inside the 60 s source.
    EXPECT_EQ(sink->events.back().argument, c.reason);
    EXPECT_EQ(sink->count(playerevent::SilentOutput), 0) << "it does not go on silently";
    EXPECT_EQ(sink->count(playerevent::Ended), 0);
    const std::int64_t stoppedAt = player->GetPosition();
    EXPECT_GT(stoppedAt, kBlockFrames);
    EXPECT_LT(stoppedAt, kRate * 60);
    server.thaw();
}

// A frozen server must give Stalled, and a killed one Lost.
INSTANTIATE_TEST_SUITE_P(Faults, PlayerServerFaultTest,
                         ::testing::Values(ServerFault{"frozen", &test::PulseServer::freeze, outputfailure::Stalled},
                                           ServerFault{"killed", &test::PulseServer::kill, outputfailure::Lost}),
                         [](const ::testing::TestParamInfo<ServerFault> &info) {
                             return std::string(info.param.name);
                         });

// A block written before Start must cause no event and leave the position at 0.
TEST_F(PlayerTest, NothingHappensBeforeStart) {
    write(BlockSequence(kBlockFrames).next());
    QTest::qWait(kSettleMs);
    EXPECT_TRUE(sink->events.empty());
    EXPECT_EQ(player->GetPosition(), 0);
}

struct BlockSizeCase {
    int rate;
    int channels;
    int milliseconds;
    std::int64_t elements;
};

void PrintTo(const BlockSizeCase &c, std::ostream *out) {
    *out << c.rate << " Hz x" << c.channels << ", " << c.milliseconds << " ms";
}

class PlayerBlockSizeTest : public PlayerTest, public ::testing::WithParamInterface<BlockSizeCase> {};

// Elements are rate × ms / 1000 frames times channels: 44100 × 0.2 × 2 = 17640, and 11025 × 0.2 =
// 2205 frames × 2 = 4410.
TEST_P(PlayerBlockSizeTest, HoldsWholeFramesOfTheDuration) {
    const BlockSizeCase c = GetParam();
    player->SetFormat(c.rate, c.channels);
    EXPECT_EQ(player->GetBlockSize(c.milliseconds), c.elements);
}

INSTANTIATE_TEST_SUITE_P(Formats, PlayerBlockSizeTest,
                         ::testing::Values(BlockSizeCase{44100, 2, 200, 17640}, BlockSizeCase{48000, 1, 200, 9600},
                                           BlockSizeCase{22050, 2, 1000, 44100}, BlockSizeCase{8000, 1, 200, 1600},
                                           BlockSizeCase{11025, 2, 200, 4410}));

// A zero rate, zero channels, a zero duration and an odd sample count for stereo must each throw
// ComponentError.
TEST_F(PlayerTest, RefusesFormatsAndBlocksItCannotPlay) {
    EXPECT_THROW(player->SetFormat(0, 2), ComponentError);
    EXPECT_THROW(player->SetFormat(44100, 0), ComponentError);
    EXPECT_THROW(player->GetBlockSize(0), ComponentError);
    SampleBlock halfFrame;
    halfFrame.samples.assign(3, 0.f);  // stereo needs an even count
    EXPECT_THROW(player->WriteBlock(halfFrame), ComponentError);
}

}  // namespace
}  // namespace sonvera
