#pragma once

#include <vector>

#include "AudioEncoder.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct AVOutputFormat;

namespace sonvera {

// WAV (PCM, G.726, GSM, µ-law, MS ADPCM), WMA in ASF and MP2 through an
// FFmpeg encoder and muxer.
class FfmpegEncoder final : public AudioEncoder {
public:
    explicit FfmpegEncoder(const OutputPlan &plan);
    ~FfmpegEncoder() override;

    AVSampleFormat SampleFormat() const override;
    int FrameSize() const override { return frameSize_; }
    bool AcceptsShortLastFrame() const override { return shortLastFrame_; }

    void Open(const std::string &path) override;
    bool FileCreated() const override { return created_; }
    void Encode(const std::uint8_t *const *planes, int frames) override;
    void Finish() override;

private:
    void SendFrame(AVFrame *frame);
    [[noreturn]] void Fail(int error) const;

    const AVOutputFormat *muxer_ = nullptr;
    AVCodecContext *codec_ = nullptr;
    AVFormatContext *format_ = nullptr;
    AVStream *stream_ = nullptr;
    AVFrame *frame_ = nullptr;
    AVPacket *packet_ = nullptr;
    int frameSize_ = 0;
    bool shortLastFrame_ = true;
    bool created_ = false;
    std::int64_t nextPts_ = 0;
    std::vector<std::uint8_t> leadingTag_;  // written before the muxer's header
    std::string path_;
};

}  // namespace sonvera
