#pragma once

#include <cstdint>

namespace sonvera {

// Where the player's samples go: a sound device or a silent clock. Counts are
// in frames of the source format (interleaved float samples).
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // False when the output cannot play this format.
    virtual bool start(int sampleRate, int channels) = 0;
    // Frames the output takes now without blocking.
    virtual std::int64_t framesWanted() = 0;
    virtual void write(const float *samples, std::int64_t frames) = 0;
    // No more samples follow; whatever the output still holds must be played.
    virtual void finish() = 0;
    // Frames heard since start.
    virtual std::int64_t framesHeard() = 0;
    // Everything written has been heard.
    virtual bool drained() = 0;
    // The output broke down and cannot go on.
    virtual bool failed() = 0;
    // Why it failed or could not start (an outputfailure value); 0 when it did not.
    virtual int failureReason() const { return 0; }
    // Stops at once; held samples are dropped.
    virtual void stop() = 0;
};

}  // namespace sonvera
