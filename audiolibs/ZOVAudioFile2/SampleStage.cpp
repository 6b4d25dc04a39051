#include "SampleStage.h"

#include <vector>

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "FfmpegReader.h"
#include "components/ComponentError.h"

namespace sonvera {

namespace {

[[noreturn]] void Fail(const char *what, int error) {
    throw ComponentError(hr::E_FAIL_, "AudioFile2", std::string("sample conversion failed in the ") + what + ": " +
                                                        FfmpegErrorText(error));
}

// Mono is spread to both sides at full level and stereo is averaged to mono,
// so a tone keeps its level and nothing clips.
void SetPlainMatrix(SwrContext *swr, int inChannels, int outChannels) {
    if (inChannels == 1 && outChannels == 2) {
        const double matrix[2] = {1.0, 1.0};
        swr_set_matrix(swr, matrix, 1);
    } else if (inChannels == 2 && outChannels == 1) {
        const double matrix[2] = {0.5, 0.5};
        swr_set_matrix(swr, matrix, 2);
    } else if (inChannels != outChannels) {
        av_opt_set_double(swr, "rematrix_maxval", 1.0, 0);
    }
}

}  // namespace

SampleStage::SampleStage(int outChannels, int outRate, AVSampleFormat outFormat)
    : outChannels_(outChannels), outRate_(outRate), outFormat_(outFormat) {
    fifo_ = av_audio_fifo_alloc(outFormat, outChannels, 4096);
    if (!fifo_) Fail("buffer", AVERROR(ENOMEM));
}

SampleStage::~SampleStage() {
    swr_free(&converter_);
    av_audio_fifo_free(fifo_);
    if (scratch_) av_freep(&scratch_[0]);
    av_freep(&scratch_);
}

void SampleStage::SetInput(int channels, int rate) {
    if (converter_ && channels == inChannels_ && rate == inRate_) return;
    if (converter_) Drain();
    swr_free(&converter_);
    inChannels_ = channels;
    inRate_ = rate;

    AVChannelLayout inLayout, outLayout;
    av_channel_layout_default(&inLayout, channels);
    av_channel_layout_default(&outLayout, outChannels_);
    int err = swr_alloc_set_opts2(&converter_, &outLayout, outFormat_, outRate_, &inLayout, AV_SAMPLE_FMT_FLT, rate,
                                  0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (err < 0) Fail("resampler", err);
    SetPlainMatrix(converter_, channels, outChannels_);
    err = swr_init(converter_);
    if (err < 0) {
        swr_free(&converter_);
        Fail("resampler", err);
    }
}

void SampleStage::Push(const float *interleaved, int frames) {
    const auto *input = reinterpret_cast<const std::uint8_t *>(interleaved);
    Convert(&input, frames);
}

void SampleStage::Drain() {
    if (converter_) Convert(nullptr, 0);
}

void SampleStage::Convert(const std::uint8_t *const *input, int frames) {
    // With no input the converter gives back what it delayed; ask until it is empty.
    do {
        const int room = swr_get_out_samples(converter_, frames);
        if (room <= 0) return;
        EnsureScratch(room);
        const int produced = swr_convert(converter_, scratch_, room, const_cast<const std::uint8_t **>(input), frames);
        if (produced < 0) Fail("resampler", produced);
        if (produced > 0 && av_audio_fifo_write(fifo_, reinterpret_cast<void **>(scratch_), produced) < produced)
            Fail("buffer", AVERROR(ENOMEM));
        if (input || produced == 0) return;
    } while (true);
}

int SampleStage::Available() const { return av_audio_fifo_size(fifo_); }

const std::uint8_t *const *SampleStage::Take(int frames, int paddedFrames) {
    EnsureScratch(paddedFrames);
    const int got = av_audio_fifo_read(fifo_, reinterpret_cast<void **>(scratch_), frames);
    if (got < 0) Fail("buffer", got);
    if (paddedFrames > got) av_samples_set_silence(scratch_, got, paddedFrames - got, outChannels_, outFormat_);
    return scratch_;
}

void SampleStage::EnsureScratch(int frames) {
    if (frames <= scratchFrames_) return;
    if (scratch_) av_freep(&scratch_[0]);
    av_freep(&scratch_);
    const int err = av_samples_alloc_array_and_samples(&scratch_, nullptr, outChannels_, frames, outFormat_, 0);
    if (err < 0) Fail("buffer", err);
    scratchFrames_ = frames;
}

}  // namespace sonvera
