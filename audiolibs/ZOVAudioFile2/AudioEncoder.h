#pragma once

#include <cstdint>
#include <memory>
#include <string>

extern "C" {
#include <libavutil/samplefmt.h>
}

#include "OutputPlan.h"

namespace sonvera {

// One output file being encoded. Construction configures the encoder (and
// throws ComponentError when it refuses the parameters) without touching the
// file system, so a plan can be tried before any file exists.
class AudioEncoder {
public:
    virtual ~AudioEncoder() = default;

    // The layout of the samples Encode takes, at the plan's rate and channels.
    virtual AVSampleFormat SampleFormat() const = 0;
    // Frames per Encode call; 0 when any count is fine.
    virtual int FrameSize() const = 0;
    // Whether the last call may carry fewer than FrameSize frames.
    virtual bool AcceptsShortLastFrame() const = 0;

    // Creates the file and writes what precedes the audio.
    virtual void Open(const std::string &path) = 0;
    // True once Open created (or truncated) the file.
    virtual bool FileCreated() const = 0;
    virtual void Encode(const std::uint8_t *const *planes, int frames) = 0;
    // Flushes the encoder and completes the file.
    virtual void Finish() = 0;
};

// Throws ComponentError with the encoder's reason when the plan cannot be encoded.
std::unique_ptr<AudioEncoder> MakeEncoder(const OutputPlan &plan);

// The error every failed write reports.
[[noreturn]] void ThrowWriteError(const std::string &path, const std::string &reason);
[[noreturn]] void ThrowUnsupported(const std::string &reason);

}  // namespace sonvera
