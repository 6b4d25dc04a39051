#include "SampleStage.h"

#include <vector>

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

#include "FfmpegReader.h"
#include "components/ComponentError.h"

namespace sonvera {

namespace {

[[noreturn]] void Fail(const char *what, int error) {
    throw ComponentError(hr::E_FAIL_, "AudioFile2",
                         std::string("sample conversion failed in the ") + what + ": " + FfmpegErrorText(error));
}

}  // namespace

SampleStage::SampleStage(int outChannels, int outRate, AVSampleFormat outFormat)
    : outChannels_(outChannels), outRate_(outRate), outFormat_(outFormat) {
    fifo_ = av_audio_fifo_alloc(outFormat, outChannels, 4096);
    if (!fifo_) Fail("buffer", AVERROR(ENOMEM));
}

SampleStage::~SampleStage() {
    av_audio_fifo_free(fifo_);
    if (scratch_) av_freep(&scratch_[0]);
    av_freep(&scratch_);
}

void SampleStage::SetInput(int channels, int rate, int ditherBits) {
    if (converter_ && channels == inChannels_ && rate == inRate_ && ditherBits == ditherBits_) return;
    if (converter_) Drain();
    converter_.reset();
    inChannels_ = channels;
    inRate_ = rate;
    ditherBits_ = ditherBits;
    OwnedChannelLayout inLayout;
    av_channel_layout_default(&inLayout.value, channels);
    converter_ = std::make_unique<Resampler>(inLayout.value, AV_SAMPLE_FMT_FLT, rate, outChannels_, outFormat_,
                                             outRate_, Resampler::Mix::KeepLevel, "AudioFile2", ditherBits);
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
        const int room = converter_->room(frames);
        if (room <= 0) return;
        EnsureScratch(room);
        const int produced = converter_->convert(scratch_, room, input, frames);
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
