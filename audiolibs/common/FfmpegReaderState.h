#pragma once

// The decoding state the reader's files share; not for users of FfmpegReader.
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include "FfmpegReader.h"
#include "Resampler.h"
#include "components/ComponentError.h"
#include "components/SourceCutOff.h"

namespace sonvera {

struct FfmpegReader::State {
    AVFormatContext *format = nullptr;
    AVCodecContext *decoder = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    int streamIndex = -1;
    int channels = 0;
    int sampleRate = 0;
    int sampleBits = 0;
    std::int64_t lengthFrames = 0;
    std::int64_t durationMs = 0;
    // Converts the decoder's sample format and layout to interleaved float.
    std::unique_ptr<Resampler> resampler;
    std::vector<float> pending;  // decoded samples not yet handed out
    std::size_t pendingOffset = 0;
    bool inputDone = false;          // no more packets to send
    bool decoderDone = false;        // decoder fully drained
    std::int64_t discardFrames = 0;  // frames still to drop after a seek
    std::int64_t position = 0;       // frame of the next sample handed out
    int readError = 0;               // the failed read that ended the input early; 0 when none
    std::int64_t endFrame = 0;       // frames from here on are encoder padding; 0: no limit
    bool decodedAny = false;         // the decoder has handed out a frame since it was opened
    bool cutOff = false;             // the stream's last page is missing: its end is not the source's
    bool holdsNoAudio = false;       // the header announces none: what the demuxer finds is not audio

    ~State() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
    }

    std::size_t pendingCount() const { return pending.size() - pendingOffset; }
};

[[noreturn]] inline void FailReading(const std::string &interfaceName, HRESULT result, const std::string &reason) {
    throw ComponentError(result, interfaceName, reason);
}

// Decodes until at least `wanted` samples are pending, the stream ends or a
// read fails; the one loop behind reading and seeking.
void decodeUntil(FfmpegReader::State &s, std::size_t wanted, const std::string &interfaceName);
// Forgets a failed read, so that reading the same place again tries again.
void clearReadError(FfmpegReader::State &s);
// "Read error at 00:00:45.0: Input/output error", at the current position.
[[noreturn]] void throwReadError(const FfmpegReader::State &s, const std::string &interfaceName);

// "The source ends at 00:00:34.7, before the end of its stream", at the
// current position, with hr::E_SOURCE_CUT_OFF_.
[[noreturn]] void throwCutOff(const FfmpegReader::State &s, const std::string &interfaceName);

// The exact length of a Musepack SV8 file from its stream header; 0 when unknown.
std::int64_t MusepackSv8Samples(const std::string &path);
// The length of MPEG audio from its first frame: the frame count of a Xing
// tag less the encoder's delay and padding of a LAME tag (what gapless
// decoders give), or, for a constant bitrate stream without one, the frames
// that the bytes between the leading and the trailing tags hold. 0 when unknown.
std::int64_t MpegAudioSamples(const std::string &path, bool constantBitrate);
// What a WMA (version 1 or 2) decoder gives of a stream the container says
// lasts `containerFrames`: whole frames, less the one it holds back.
std::int64_t WmaDecodedFrames(std::int64_t containerFrames, int sampleRate, bool version1);
// The length in frames from the packet durations, for containers that do not
// state it; leaves the file at its start.
std::int64_t ScanStreamLength(FfmpegReader::State &s);
// The length a WAV file's data chunk announces (RIFF, RF64 and BW64); not
// known when its size was left unset by a writer that streams, or when a
// compressed format has no fact chunk.
struct WavHeaderLength {
    bool known = false;
    std::int64_t frames = 0;
};
WavHeaderLength WavDataFrames(const std::string &path);
// An ASF file's play duration less its preroll, in milliseconds; 0 when unknown.
std::int64_t AsfPlayMilliseconds(const std::string &path);
// The total samples of a FLAC stream's STREAMINFO; 0 when unknown.
std::int64_t FlacStreamInfoSamples(const AVCodecParameters &codec);
// False when an Ogg file's last intact page does not end its stream: the
// file was cut short, even where the pages left are whole.
bool OggEndsWithItsLastPage(const std::string &path);
// The frames of encoder delay that the container counts in its length but the
// decoder drops (Opus pre-skip in Ogg); 0 for every other stream.
std::int64_t CountedEncoderDelay(const FfmpegReader::State &s);
// True when the container's length is exact and the decoder would hand out
// encoder padding beyond it (AAC in MP4, whose edit list cuts the last frame).
bool LengthEndsTheAudio(const FfmpegReader::State &s);
// The length an MP4 file's iTunes gapless item ("iTunSMPB") states for its
// AAC stream, which FFmpeg uses only for the priming; 0 when there is no
// item, or one whose counts do not add up to the stream's frames.
std::int64_t ItunesGaplessLength(const FfmpegReader::State &s);

}  // namespace sonvera
