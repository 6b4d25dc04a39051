#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "components/SampleBlock.h"

namespace sonvera {

// Decodes the audio stream of any file FFmpeg can read into interleaved
// float blocks at the source's own rate and channel count.
class FfmpegReader {
public:
    FfmpegReader();
    ~FfmpegReader();
    FfmpegReader(const FfmpegReader &) = delete;
    FfmpegReader &operator=(const FfmpegReader &) = delete;

    // Throws ComponentError with the given interface name on failure.
    void Open(const std::string &path, const char *interfaceName);
    void Close();
    bool IsOpen() const;

    int Channels() const;
    int SampleRate() const;
    // What the header announces where it says (a WAV's data chunk, an ASF
    // header, a FLAC STREAMINFO), else what the container holds; 0 when
    // unknown or when the header announces no audio.
    std::int64_t LengthFrames() const;
    std::int64_t DurationMs() const;
    // The word length of the decoder's samples: their significant bits for
    // integer samples, kFloatSampleBits for floating point; 0 when unknown.
    int SampleBits() const;

    // Up to elementCount elements (whole frames); an empty block after the end.
    // A failed read of the file is not its end: the audio decoded before it
    // comes first (the block that reaches it may be short), and the call that
    // has nothing left to give throws ComponentError with the reason
    // "Read error at HH:MM:SS.d: <the system's text>", the position of the
    // first frame not delivered; so do the calls after it. An Ogg file whose
    // last page does not end its stream was cut short: after its audio the
    // call throws hr::E_SOURCE_CUT_OFF_ instead of giving an empty block.
    SampleBlock ReadBlock(std::int64_t elementCount);
    // Positions the next ReadBlock at the given frame; returns that frame.
    // A read that fails on the way is reported by that ReadBlock.
    std::int64_t Seek(std::int64_t frame);

    struct State;

private:
    std::unique_ptr<State> state_;
    std::string interface_ = "AudioFile2";
};

// FFmpeg's text for an error code.
std::string FfmpegErrorText(int error);

}  // namespace sonvera
