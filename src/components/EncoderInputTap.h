#pragma once

#include "ClassIds.h"

namespace sonvera {

// Sees the samples an output's encoder is given: after the rate, channel and
// word-length conversions, so what the file will hold.
class SampleObserver {
public:
    virtual ~SampleObserver() = default;
    virtual void Observe(const float *interleaved, int frames, int channels, int rate) = 0;
};

// Asked of AudioFile2: hands every frame that the encoders of its next outputs
// take to an observer (loudness is measured on it without a pass of its own).
class EncoderInputTap : public IUnknown {
public:
    static const Guid &iid() { return iid::EncoderInputTap; }
    static const char *interfaceName() { return "EncoderInputTap"; }

    // Null sees nothing. The observer must outlive the writes and the Close of the outputs it sees.
    virtual void SetSampleObserver(SampleObserver *observer) = 0;
};

}  // namespace sonvera
