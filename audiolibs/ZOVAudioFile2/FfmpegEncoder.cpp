#include "FfmpegEncoder.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/opt.h>
#include <libavutil/random_seed.h>
}

#include "FfmpegLog.h"
#include "FfmpegReader.h"
#include "GaplessItem.h"
#include "Id3Reserve.h"

namespace sonvera {

namespace {

// The encoder's first integer sample format of the word the output's bits
// need (16 bits in 16-bit words, more in 32-bit ones), else its first: some
// list 8-bit samples first (WavPack).
AVSampleFormat PickSampleFormat(const AVCodec *codec, int bitsPerSample) {
    if (!codec->sample_fmts) return AV_SAMPLE_FMT_S16;
    const int bytes = bitsPerSample > 16 ? 4 : 2;
    for (const AVSampleFormat *format = codec->sample_fmts; bitsPerSample > 0 && *format != AV_SAMPLE_FMT_NONE;
         ++format) {
        const AVSampleFormat packed = av_get_packed_sample_fmt(*format);
        if (av_get_bytes_per_sample(*format) == bytes && packed != AV_SAMPLE_FMT_FLT) return *format;
    }
    return codec->sample_fmts[0];
}

AVDictionary *MakeDictionary(const std::vector<std::pair<std::string, std::string>> &entries) {
    AVDictionary *dictionary = nullptr;
    for (const auto &[key, value] : entries) av_dict_set(&dictionary, key.c_str(), value.c_str(), 0);
    return dictionary;
}

}  // namespace

FfmpegEncoder::FfmpegEncoder(const OutputPlan &plan) {
    SilenceFfmpegLog();
    muxer_ = av_guess_format(plan.muxerName.c_str(), nullptr, nullptr);
    if (!muxer_) ThrowUnsupported("this FFmpeg cannot write " + plan.muxerName + " files");
    const AVCodec *codec = avcodec_find_encoder_by_name(plan.encoderName.c_str());
    if (!codec) ThrowUnsupported("this FFmpeg has no " + plan.encoderName + " encoder");

    codec_.reset(avcodec_alloc_context3(codec));
    if (!codec_) ThrowUnsupported("out of memory");
    codec_->sample_rate = plan.sampleRate;
    av_channel_layout_default(&codec_->ch_layout, plan.channels);
    codec_->sample_fmt = PickSampleFormat(codec, plan.bitsPerSample);
    if (plan.bitsPerSample > 16) codec_->bits_per_raw_sample = plan.bitsPerSample;
    codec_->bit_rate = plan.bitRate;
    codec_->time_base = AVRational{1, plan.sampleRate};
    if (muxer_->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    const std::string codecName = codec->long_name ? codec->long_name : codec->name;
    AVDictionary *options = MakeDictionary(plan.encoderOptions);
    const int err = avcodec_open2(codec_.get(), codec, &options);
    const AVDictionaryEntry *unused = av_dict_get(options, "", nullptr, AV_DICT_IGNORE_SUFFIX);
    const std::string unusedName = unused ? unused->key : "";
    av_dict_free(&options);
    if (err < 0)
        ThrowUnsupported("the " + codecName + " encoder refuses these parameters (" + FfmpegErrorText(err) + ")");
    if (!unusedName.empty()) ThrowUnsupported("the " + codecName + " encoder has no option " + unusedName);
    muxerOptions_ = plan.muxerOptions;
    // A block codec without a bitrate of its own (MS ADPCM): the WAV header's
    // average bytes per second come from the bitrate, computed as the
    // format's own encoder does.
    if (codec_->bit_rate == 0 && codec_->block_align > 0 && codec_->frame_size > 0)
        codec_->bit_rate =
            8LL * (static_cast<std::int64_t>(plan.sampleRate) * codec_->block_align / codec_->frame_size);
    const bool variable = codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
    frameSize_ = variable ? 0 : codec_->frame_size;
    shortLastFrame_ = frameSize_ == 0 || (codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME);
    // The WMA decoder gives out each frame's audio only with the next one:
    // without a frame after it the last one is lost, and a source shorter than
    // a frame gives a file with no audio at all.
    if (codec->id == AV_CODEC_ID_WMAV1 || codec->id == AV_CODEC_ID_WMAV2) trailingSilentFrames_ = 1;
    // Readers of MPEG audio take a stream for one only when a second frame
    // header follows the first.
    if (codec->id == AV_CODEC_ID_MP2) minimumFrames_ = 2;

    if (plan.reserveId3v2) leadingTag_ = ReservedId3v2Tag(LIBAVCODEC_IDENT " " + plan.encoderName);
    gaplessItem_ = plan.gaplessItem && frameSize_ > 0;

    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    if (!frame_ || !packet_) ThrowUnsupported("out of memory");
}

FfmpegEncoder::~FfmpegEncoder() = default;

AVSampleFormat FfmpegEncoder::SampleFormat() const { return codec_->sample_fmt; }

void FfmpegEncoder::Open(const std::string &path) {
    path_ = path;
    AVFormatContext *format = nullptr;
    int err = avformat_alloc_output_context2(&format, muxer_, nullptr, nullptr);
    format_.reset(format);
    if (err < 0) Fail(err);
    // Bit-exact muxers leave out their own encoder tag ("Lavf..."), which
    // says nothing about the music. Without it the WAV muxer also writes no
    // INFO chunk before the audio,
    // so the tags written afterwards go to the end of the file instead of
    // moving all of its audio.
    format_->flags |= AVFMT_FLAG_BITEXACT;
    // Bit-exact Ogg muxers number their streams from 0; a random offset gives
    // each output a serial of its own again, so that outputs can be chained.
    // Other muxers have no such option.
    av_opt_set_int(format_.get(), "serial_offset", av_get_random_seed() & INT_MAX, AV_OPT_SEARCH_CHILDREN);
    stream_ = avformat_new_stream(format_.get(), nullptr);
    if (!stream_) Fail(AVERROR(ENOMEM));
    stream_->time_base = codec_->time_base;
    err = avcodec_parameters_from_context(stream_->codecpar, codec_.get());
    if (err < 0) Fail(err);
    file_.open(path);
    format_->pb = file_.io();
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Raw MPEG audio has no header of its own, so the tag's room goes first.
    if (!leadingTag_.empty()) avio_write(format_->pb, leadingTag_.data(), static_cast<int>(leadingTag_.size()));
    // A muxer that moves its index to the front reads the file back by its name.
    format_->url = av_strdup(path.c_str());
    if (!format_->url) Fail(AVERROR(ENOMEM));
    AVDictionary *options = MakeDictionary(muxerOptions_);
    // Past 4 GiB the sizes of a RIFF header overflow: the muxer then makes the
    // file RF64, in the room it keeps for that.
    if (std::string_view(muxer_->name) == "wav") av_dict_set(&options, "rf64", "auto", 0);
    err = avformat_write_header(format_.get(), &options);
    av_dict_free(&options);
    if (err < 0) Fail(err);
}

void FfmpegEncoder::Encode(const std::uint8_t *const *planes, int frames) {
    av_frame_unref(frame_.get());
    frame_->nb_samples = frames;
    frame_->format = codec_->sample_fmt;
    frame_->sample_rate = codec_->sample_rate;
    int err = av_channel_layout_copy(&frame_->ch_layout, &codec_->ch_layout);
    if (err >= 0) err = av_frame_get_buffer(frame_.get(), 0);
    if (err < 0) Fail(err);
    err = av_samples_copy(frame_->extended_data, const_cast<std::uint8_t *const *>(planes), 0, 0, frames,
                          codec_->ch_layout.nb_channels, codec_->sample_fmt);
    if (err < 0) Fail(err);
    frame_->pts = nextPts_;
    nextPts_ += frames;
    SendFrame(frame_.get());
    ++encodedFrames_;
}

void FfmpegEncoder::EncodeSilentFrame() {
    av_frame_unref(frame_.get());
    frame_->nb_samples = frameSize_;
    frame_->format = codec_->sample_fmt;
    frame_->sample_rate = codec_->sample_rate;
    int err = av_channel_layout_copy(&frame_->ch_layout, &codec_->ch_layout);
    if (err >= 0) err = av_frame_get_buffer(frame_.get(), 0);
    if (err >= 0)
        err = av_samples_set_silence(frame_->extended_data, 0, frameSize_, codec_->ch_layout.nb_channels,
                                     codec_->sample_fmt);
    if (err < 0) Fail(err);
    frame_->pts = nextPts_;
    nextPts_ += frameSize_;
    SendFrame(frame_.get());
    ++encodedFrames_;
}

void FfmpegEncoder::Finish() {
    if (frameSize_ > 0) {
        for (int i = 0; i < trailingSilentFrames_; ++i) EncodeSilentFrame();
        while (encodedFrames_ < minimumFrames_) EncodeSilentFrame();
    }
    SendFrame(nullptr);
    const int err = av_write_trailer(format_.get());
    if (err < 0) Fail(err);
    format_->pb = nullptr;
    file_.close();
    // The counts the muxer's edit list holds: the priming the encoder put
    // before the first sample, and the samples it was given.
    if (gaplessItem_ && nextPts_ > 0) {
        GaplessCounts counts;
        counts.priming = codec_->initial_padding;
        counts.length = nextPts_;
        counts.padding = std::max<std::int64_t>(0, packets_ * frameSize_ - counts.priming - counts.length);
        AddGaplessItem(path_, counts);
    }
}

void FfmpegEncoder::SendFrame(AVFrame *frame) {
    int err = avcodec_send_frame(codec_.get(), frame);
    if (err < 0) Fail(err);
    while ((err = avcodec_receive_packet(codec_.get(), packet_.get())) >= 0) {
        packet_->stream_index = stream_->index;
        av_packet_rescale_ts(packet_.get(), codec_->time_base, stream_->time_base);
        err = av_interleaved_write_frame(format_.get(), packet_.get());
        if (err < 0) Fail(err);
        ++packets_;
    }
    if (err != AVERROR(EAGAIN) && err != AVERROR_EOF) Fail(err);
}

void FfmpegEncoder::Fail(int error) const { ThrowWriteError(path_, FfmpegErrorText(error)); }

}  // namespace sonvera
