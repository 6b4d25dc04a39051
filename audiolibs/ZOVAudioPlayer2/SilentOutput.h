#pragma once

#include <QElapsedTimer>

#include "SoundOutput.h"

namespace sonvera {

// Consumes samples at the speed of a clock instead of a sound device, so the
// preview behaves the same on a machine without sound.
class SilentOutput final : public SoundOutput {
public:
    // clockSpeed 1 is real time; tests run the clock faster.
    explicit SilentOutput(double clockSpeed = 1.0);

    bool start(int sampleRate, int channels) override;
    std::int64_t framesWanted() override;
    void write(const float *samples, std::int64_t frames) override;
    void finish() override {}
    std::int64_t framesHeard() override;
    bool drained() override;
    bool failed() override { return false; }
    void stop() override {}

private:
    void advanceClock();

    double clockSpeed_;
    int sampleRate_ = 44100;
    std::int64_t bufferFrames_ = 0;
    std::int64_t written_ = 0;
    std::int64_t heard_ = 0;
    double carry_ = 0;
    qint64 lastNs_ = 0;
    QElapsedTimer clock_;
};

}  // namespace sonvera
