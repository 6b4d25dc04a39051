#pragma once

#include <QTimer>
#include <memory>

#include "PlayerClockControl.h"
#include "SampleQueue.h"
#include "SoundOutput.h"
#include "components/AudioPlayer2.h"

namespace sonvera {

// The preview player. It pulls blocks through its sink while less than two
// blocks wait, reports the frames heard five times a second and reports the
// end once the empty block has been queued and everything before it heard.
// Without a sound output it plays on a silent clock and says so once per run;
// an output that fails while playing ends the run and says why.
// Every event comes from a timer of the thread that created the player, never
// from inside a call the sink made, so a sink may call back freely.
class AudioPlayer2Impl final : public RefCounted<AudioPlayer2, PlayerClockControl> {
public:
    AudioPlayer2Impl();
    ~AudioPlayer2Impl() override;

    IUnknown *QueryInterface(const Guid &iid) override;

    void Start() override;
    void Stop() override;
    void WriteBlock(const SampleBlock &block) override;
    void SetFormat(int sampleRate, int channels) override;
    std::int64_t GetBlockSize(int milliseconds) override;
    std::int64_t GetPosition() override;
    void Advise(PlayerEventSink *sink) override;

    void UseSilentOutput(double clockSpeed) override;

private:
    struct ChangeScope {
        explicit ChangeScope(bool &flag) : flag_(flag) { flag_ = true; }
        ~ChangeScope() { flag_ = false; }
        bool &flag_;
    };
    void deferChange(void (AudioPlayer2Impl::*change)());
    std::unique_ptr<SoundOutput> openOutput();
    void switchToSilentOutput(int reason);
    void endRunOnOutputFailure(int reason);
    void pump();
    void pumpSoon();
    void reportPosition();
    void endRun();
    void tearDownRun();
    // Calls the sink; false when the call ended this run (or the player).
    bool notify(int dispId, std::int64_t argument);

    int sampleRate_ = 44100;
    int channels_ = 2;
    std::int64_t blockFrames_ = 44100 / 5;

    SampleQueue queue_;
    bool endQueued_ = false;
    bool blockRequested_ = false;
    bool running_ = false;
    bool changing_ = false;    // inside Start or Stop
    unsigned generation_ = 0;  // changes with every Start, Stop and end

    std::unique_ptr<SoundOutput> output_;
    std::int64_t heardBeforeOutput_ = 0;  // frames heard on an output that never came up
    int silentReason_ = 0;                // why the run plays silently, still to be told
    std::int64_t finalPosition_ = 0;
    std::int64_t lastReported_ = -1;

    bool forceSilent_ = false;
    double clockSpeed_ = 1.0;

    ComPtr<PlayerEventSink> sink_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    QTimer pumpTimer_;
    QTimer soonTimer_;
    QTimer positionTimer_;
};

}  // namespace sonvera
