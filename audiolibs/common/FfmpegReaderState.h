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
#include "components/ComponentError.h"

namespace sonvera {

struct FfmpegReader::State {
    AVFormatContext *format = nullptr;
    AVCodecContext *decoder = nullptr;
    SwrContext *resampler = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    int streamIndex = -1;
    int channels = 0;
    int sampleRate = 0;
    std::int64_t lengthFrames = 0;
    std::int64_t durationMs = 0;
    // Converts the decoder's sample format and layout to interleaved float.
    AVSampleFormat swrInFormat = AV_SAMPLE_FMT_NONE;
    AVChannelLayout swrInLayout{};
    int swrInRate = 0;
    std::vector<float> pending;  // decoded samples not yet handed out
    std::size_t pendingOffset = 0;
    bool inputDone = false;    // no more packets to send
    bool decoderDone = false;  // decoder fully drained
    std::int64_t discardFrames = 0;  // frames still to drop after a seek

    ~State() {
        swr_free(&resampler);
        av_channel_layout_uninit(&swrInLayout);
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

// Converts the decoder's current frame and appends it to the pending samples,
// dropping the frames a seek still has to skip.
void AppendDecodedFrame(FfmpegReader::State &s, const std::string &interfaceName);
// Decodes until at least `wanted` samples are pending or the stream ends.
void DecodeUntil(FfmpegReader::State &s, std::size_t wanted, const std::string &interfaceName);

// The exact length of a Musepack SV8 file from its stream header; 0 when unknown.
std::int64_t MusepackSv8Samples(const std::string &path);
// The length in frames from the packet durations, for containers that do not
// state it; leaves the file at its start.
std::int64_t ScanStreamLength(FfmpegReader::State &s);

}  // namespace sonvera
