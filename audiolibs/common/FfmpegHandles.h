#pragma once

// Owning handles for the FFmpeg objects the components hold, so that a
// constructor or an Open that throws half-way frees what it made.
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace sonvera {

struct FfmpegFree {
    void operator()(AVCodecContext *p) const { avcodec_free_context(&p); }
    void operator()(AVFrame *p) const { av_frame_free(&p); }
    void operator()(AVPacket *p) const { av_packet_free(&p); }
    void operator()(SwrContext *p) const { swr_free(&p); }
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, FfmpegFree>;
using FramePtr = std::unique_ptr<AVFrame, FfmpegFree>;
using PacketPtr = std::unique_ptr<AVPacket, FfmpegFree>;
using SwrContextPtr = std::unique_ptr<SwrContext, FfmpegFree>;

// A channel layout that frees its custom channel map, if it has one.
struct OwnedChannelLayout {
    AVChannelLayout value{};
    OwnedChannelLayout() = default;
    OwnedChannelLayout(const OwnedChannelLayout &) = delete;
    OwnedChannelLayout &operator=(const OwnedChannelLayout &) = delete;
    ~OwnedChannelLayout() { av_channel_layout_uninit(&value); }
};

}  // namespace sonvera
