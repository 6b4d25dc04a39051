#pragma once

#include <vector>

#include "AudioEncoder.h"
#include "FfmpegHandles.h"
#include "OutputFile.h"

namespace sonvera {

// WAV (PCM, G.726, GSM, µ-law, MS ADPCM), WMA in ASF, MP2, FLAC, Opus and AAC in M4A through
// an FFmpeg encoder and muxer.
class FfmpegEncoder final : public AudioEncoder {
public:
    explicit FfmpegEncoder(const OutputPlan &plan);
    ~FfmpegEncoder() override;

    AVSampleFormat SampleFormat() const override;
    int FrameSize() const override { return frameSize_; }
    bool AcceptsShortLastFrame() const override { return shortLastFrame_; }

    void Open(const std::string &path) override;
    bool FileCreated() const override { return file_.isOpen(); }
    void Encode(const std::uint8_t *const *planes, int frames) override;
    void Finish() override;

private:
    struct MuxerFree {
        void operator()(AVFormatContext *p) const { avformat_free_context(p); }
    };

    void EncodeSilentFrame();
    void SendFrame(AVFrame *frame);
    [[noreturn]] void Fail(int error) const;

    const AVOutputFormat *muxer_ = nullptr;
    CodecContextPtr codec_;
    FramePtr frame_;
    PacketPtr packet_;
    // Declared after the file so that it goes first: it writes into the file.
    OutputFile file_;
    std::unique_ptr<AVFormatContext, MuxerFree> format_;
    AVStream *stream_ = nullptr;
    int frameSize_ = 0;
    bool shortLastFrame_ = true;
    // Silent frames that follow the audio so that every decoder gives all of
    // it, and the fewest frames an output must hold to be recognised.
    int trailingSilentFrames_ = 0;
    int minimumFrames_ = 0;
    int encodedFrames_ = 0;
    std::int64_t nextPts_ = 0;
    bool gaplessItem_ = false;
    std::int64_t packets_ = 0;              // the encoder gave out
    std::vector<std::uint8_t> leadingTag_;  // written before the muxer's header
    std::vector<std::pair<std::string, std::string>> muxerOptions_;
    std::string path_;
};

}  // namespace sonvera
