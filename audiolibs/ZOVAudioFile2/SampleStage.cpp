/*
 * Pushed interleaved float blocks go either straight into the converter, or through the mixer,
 * then the limiter, then the converter, which writes the encoder's samples into an FFmpeg audio
 * FIFO. Take reads them back into the scratch planes, padded with silence. SetInput must come
 * before the first Push, because Push and Output use the converter it builds. Drain empties every
 * stage in pipeline order. Output and Take share the scratch planes, so converting more input
 * overwrites planes returned by an earlier Take.
 */
#include "SampleStage.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

#include "FfmpegReader.h"
#include "components/ComponentError.h"

namespace sonvera {

namespace {

// Throws with the stage's name and FFmpeg's text for the error code; never returns.
[[noreturn]] void Fail(const char *what, int error) {
    throw ComponentError(hr::E_FAIL_, "AudioFile2",
                         std::string("sample conversion failed in the ") + what + ": " + FfmpegErrorText(error));
}

}  // namespace

SampleStage::SampleStage(int outChannels, int outRate, AVSampleFormat outFormat)
    : outChannels_(outChannels), outRate_(outRate), outFormat_(outFormat) {
    // 4096 frames is only the starting capacity; av_audio_fifo_write grows the FIFO when more is
    // written.
    fifo_ = av_audio_fifo_alloc(outFormat, outChannels, 4096);
    if (!fifo_) Fail("buffer", AVERROR(ENOMEM));
}

SampleStage::~SampleStage() {
    av_audio_fifo_free(fifo_);
    // The first plane pointer owns the single allocation behind all planes, so it goes before the
    // pointer array.
    if (scratch_) av_freep(&scratch_[0]);
    av_freep(&scratch_);
}

void SampleStage::SetInput(int channels, int rate, int ditherBits) {
    // The same format again is a no-op, so repeating the call between blocks flushes nothing.
    if (HasInput() && channels == inChannels_ && rate == inRate_ && ditherBits == ditherBits_) return;
    OwnedChannelLayout inLayout;
    av_channel_layout_default(&inLayout.value, channels);
    // A loudest mix gain of at most 1.0 cannot drive the output past full scale, so no limiter is
    // needed.
    if (Resampler::loudestStandardMix(inLayout.value, outChannels_) <= 1.0) {
        // Nothing to limit: one conversion does rate, channels, sample format
        // and dither, with no pass of its own for each.
        Drain();
        mixer_.reset();
        limiter_.reset();
        converter_ = std::make_unique<Resampler>(inLayout.value, AV_SAMPLE_FMT_FLT, rate, outChannels_, outFormat_,
                                                 outRate_, Resampler::Mix::Standard, "AudioFile2", ditherBits);
    } else {
        // What an earlier mixer delayed goes on through the limiter and converter.
        if (mixer_) {
            // Flushes the old mixer's tail into the limiter and converter, which stay; the
            // limiter's own delay carries over to the new mixer.
            Mix(nullptr, 0);
        } else {
            // The converter took the earlier input directly.
            Drain();
            converter_.reset();
        }
        mixer_ = std::make_unique<Resampler>(inLayout.value, AV_SAMPLE_FMT_FLT, rate, outChannels_, AV_SAMPLE_FMT_FLT,
                                             outRate_, Resampler::Mix::Standard, "AudioFile2");
        // The limiter works at the fixed output rate and channel count, so a format change never
        // needs a new one.
        if (!limiter_) limiter_ = std::make_unique<PeakLimiter>(outChannels_, outRate_);
        // The converter's input is always float at the output rate and channels, so only the first
        // use of this path or a new dither length rebuilds it, after flushing the old one.
        if (!converter_ || ditherBits != ditherBits_) {
            if (converter_) Output(nullptr, 0);
            OwnedChannelLayout outLayout;
            av_channel_layout_default(&outLayout.value, outChannels_);
            converter_ =
                std::make_unique<Resampler>(outLayout.value, AV_SAMPLE_FMT_FLT, outRate_, outChannels_, outFormat_,
                                            outRate_, Resampler::Mix::Standard, "AudioFile2", ditherBits);
        }
    }
    // Recorded only after every stage was built, so a throw above leaves the old format as the one
    // compared next time.
    inChannels_ = channels;
    inRate_ = rate;
    ditherBits_ = ditherBits;
}

void SampleStage::Push(const float *interleaved, int frames) {
    if (mixer_) {
        const auto *input = reinterpret_cast<const std::uint8_t *>(interleaved);
        Mix(&input, frames);
    } else {
        Output(interleaved, frames);
    }
}

void SampleStage::Drain() {
    if (!converter_) return;
    if (mixer_) Mix(nullptr, 0);
    FlushLimiter();
    Output(nullptr, 0);
}

// With input, one convert call is made; with null input, calls repeat until the mixer produces
// nothing more.
void SampleStage::Mix(const std::uint8_t *const *input, int frames) {
    // With no input the mixer gives back what it delayed; ask until it is empty.
    do {
        const int room = mixer_->room(frames);
        if (room <= 0) return;
        // The float buffer is sized to the room the mixer reports, in frames times output
        // channels.
        mixed_.resize(static_cast<std::size_t>(room) * static_cast<std::size_t>(outChannels_));
        auto *out = reinterpret_cast<std::uint8_t *>(mixed_.data());
        const int produced = mixer_->convert(&out, room, input, frames);
        if (produced > 0) Limit(mixed_.data(), produced);
        if (input || produced == 0) return;
    } while (true);
}

void SampleStage::Limit(float *mixed, int frames) {
    // Processes in place and may return fewer frames than it was given while its lookahead fills.
    if (limiter_) frames = limiter_->Process(mixed, frames, mixed);
    if (frames > 0) Output(mixed, frames);
}

void SampleStage::FlushLimiter() {
    if (!limiter_) return;
    // Sized for lookahead() frames, the room Flush is given for what the limiter still holds.
    mixed_.resize(static_cast<std::size_t>(limiter_->lookahead()) * static_cast<std::size_t>(outChannels_));
    const int frames = limiter_->Flush(mixed_.data());
    if (frames > 0) Output(mixed_.data(), frames);
}

// Converts frames (mixed, or the input itself when there is no mixer) to the
// encoder's format into the buffer; null flushes the converter.
void SampleStage::Output(const float *mixed, int frames) {
    // Same loop as Mix: one pass for real input, repeated passes while a null flush still produces
    // frames.
    const auto *input = reinterpret_cast<const std::uint8_t *>(mixed);
    do {
        const int room = converter_->room(frames);
        if (room <= 0) return;
        EnsureScratch(room);
        const int produced = converter_->convert(scratch_, room, mixed ? &input : nullptr, frames);
        // A short write means the FIFO could not grow.
        if (produced > 0 && av_audio_fifo_write(fifo_, reinterpret_cast<void **>(scratch_), produced) < produced)
            Fail("buffer", AVERROR(ENOMEM));
        if (mixed || produced == 0) return;
    } while (true);
}

int SampleStage::Available() const { return av_audio_fifo_size(fifo_); }

// Example: 300 frames left with paddedFrames 1152 reads 300 and fills the remaining 852 with
// silence.
const std::uint8_t *const *SampleStage::Take(int frames, int paddedFrames) {
    EnsureScratch(paddedFrames);
    const int got = av_audio_fifo_read(fifo_, reinterpret_cast<void **>(scratch_), frames);
    if (got < 0) Fail("buffer", got);
    if (paddedFrames > got) av_samples_set_silence(scratch_, got, paddedFrames - got, outChannels_, outFormat_);
    return scratch_;
}

void SampleStage::EnsureScratch(int frames) {
    // The scratch planes only grow; smaller requests reuse the larger allocation.
    if (frames <= scratchFrames_) return;
    if (scratch_) av_freep(&scratch_[0]);
    av_freep(&scratch_);
    const int err = av_samples_alloc_array_and_samples(&scratch_, nullptr, outChannels_, frames, outFormat_, 0);
    if (err < 0) Fail("buffer", err);
    scratchFrames_ = frames;
}

}  // namespace sonvera
