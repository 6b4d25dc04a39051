#pragma once

#include <cstdint>

#include "ClassIds.h"
#include "PlayerEventSink.h"
#include "SampleBlock.h"

namespace sonvera {

// Plays blocks of samples; pulls them through its event sink.
class AudioPlayer2 : public IUnknown {
public:
    static const Guid &iid() { return iid::AudioPlayer2; }
    static const char *interfaceName() { return "AudioPlayer2"; }

    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void WriteBlock(const SampleBlock &block) = 0;
    virtual void SetFormat(int sampleRate, int channels) = 0;
    virtual std::int64_t GetBlockSize(int milliseconds) = 0;
    virtual std::int64_t GetPosition() = 0;

    // The connection point: one sink at a time; nullptr disconnects.
    virtual void Advise(PlayerEventSink *sink) = 0;
};

}  // namespace sonvera
