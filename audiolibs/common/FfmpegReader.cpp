#include "FfmpegReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "components/ComponentError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace sonvera {

std::string FfmpegErrorText(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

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

FfmpegReader::FfmpegReader() = default;
FfmpegReader::~FfmpegReader() = default;

namespace {

[[noreturn]] void fail(const std::string &interfaceName, HRESULT result, const std::string &reason) {
    throw ComponentError(result, interfaceName, reason);
}

// Musepack SV8 states its exact sample count in its stream header, but the
// demuxer only keeps it rounded to whole packet groups (over a second).
std::int64_t musepackSv8Samples(const std::string &path) {
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    unsigned char data[4096];
    const std::size_t size = std::fread(data, 1, sizeof data, file);
    std::fclose(file);
    std::size_t at = 4;
    auto varint = [&](std::size_t &pos) {
        std::int64_t value = 0;
        for (int i = 0; i < 9 && pos < size; ++i) {
            const unsigned char b = data[pos++];
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80)) return value;
        }
        return std::int64_t{-1};
    };
    if (size < 4 || std::memcmp(data, "MPCK", 4) != 0) return 0;
    while (at + 3 <= size) {
        const bool header = data[at] == 'S' && data[at + 1] == 'H';
        std::size_t pos = at + 2;
        const std::int64_t length = varint(pos);
        if (length <= 0) return 0;
        if (header) {
            pos += 5;  // CRC and stream version
            const std::int64_t samples = varint(pos);
            const std::int64_t silence = varint(pos);
            return samples > 0 && silence >= 0 && silence < samples ? samples - silence : 0;
        }
        at += static_cast<std::size_t>(length);
    }
    return 0;
}

// For containers that do not state their length (Musepack SV8, raw streams):
// add up the packet durations without decoding, then go back to the start.
std::int64_t scanLength(FfmpegReader::State &s) {
    AVStream *stream = s.format->streams[s.streamIndex];
    std::int64_t end = 0;
    while (av_read_frame(s.format, s.packet) >= 0) {
        if (s.packet->stream_index == s.streamIndex) {
            const std::int64_t pts = s.packet->pts != AV_NOPTS_VALUE ? s.packet->pts : end;
            end = std::max(end, pts + std::max<std::int64_t>(s.packet->duration, 0));
        }
        av_packet_unref(s.packet);
    }
    const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (av_seek_frame(s.format, s.streamIndex, start, AVSEEK_FLAG_BACKWARD) < 0)
        avformat_seek_file(s.format, -1, INT64_MIN, 0, 0, 0);
    return av_rescale_q(std::max<std::int64_t>(end - start, 0), stream->time_base, AVRational{1, s.sampleRate});
}

}  // namespace

void FfmpegReader::Open(const std::string &path, const char *interfaceName) {
    Close();
    interface_ = interfaceName;
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        fail(interface_, hr::E_FILE_NOT_FOUND_, "Cannot open \"" + path + "\": the file does not exist");
    if (std::filesystem::is_directory(status))
        fail(interface_, hr::E_INVALIDARG_, "Cannot open \"" + path + "\": it is a folder");
    // A pipe or a device would block the open or never end.
    if (!std::filesystem::is_regular_file(status))
        fail(interface_, hr::E_INVALIDARG_, "Cannot open \"" + path + "\": it is not a regular file");

    auto state = std::make_unique<State>();
    AVDictionary *options = nullptr;
    // Only the named file itself may be read: no network or playlist references.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // The "file:" prefix keeps a ':' in the name from being taken for a protocol.
    int err = avformat_open_input(&state->format, ("file:" + path).c_str(), nullptr, &options);
    av_dict_free(&options);
    if (err < 0)
        fail(interface_, err == AVERROR(EACCES) ? hr::E_ACCESSDENIED_ : hr::E_FAIL_,
             "Cannot open \"" + path + "\": " + FfmpegErrorText(err));
    err = avformat_find_stream_info(state->format, nullptr);
    if (err < 0) fail(interface_, hr::E_FAIL_, "Cannot read \"" + path + "\": " + FfmpegErrorText(err));

    const AVCodec *codec = nullptr;
    state->streamIndex = av_find_best_stream(state->format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (state->streamIndex < 0 || !codec)
        fail(interface_, hr::E_FAIL_,
             "Cannot read \"" + path + "\": " +
                 (state->streamIndex == AVERROR_DECODER_NOT_FOUND ? "no decoder for its audio"
                                                                  : "no audio stream found"));
    AVStream *stream = state->format->streams[state->streamIndex];
    for (unsigned i = 0; i < state->format->nb_streams; ++i)
        if (static_cast<int>(i) != state->streamIndex) state->format->streams[i]->discard = AVDISCARD_ALL;

    state->decoder = avcodec_alloc_context3(codec);
    if (!state->decoder) fail(interface_, hr::E_FAIL_, "out of memory");
    err = avcodec_parameters_to_context(state->decoder, stream->codecpar);
    if (err >= 0) {
        state->decoder->pkt_timebase = stream->time_base;
        err = avcodec_open2(state->decoder, codec, nullptr);
    }
    if (err < 0)
        fail(interface_, hr::E_FAIL_, "Cannot decode \"" + path + "\": " + FfmpegErrorText(err));

    state->channels = state->decoder->ch_layout.nb_channels;
    state->sampleRate = state->decoder->sample_rate;
    if (state->channels <= 0 || state->sampleRate <= 0)
        fail(interface_, hr::E_FAIL_, "Cannot read \"" + path + "\": no channels or no sample rate");

    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        state->lengthFrames = av_rescale_q(stream->duration, stream->time_base, AVRational{1, state->sampleRate});
    } else if (state->format->duration != AV_NOPTS_VALUE && state->format->duration > 0) {
        state->lengthFrames = av_rescale(state->format->duration, state->sampleRate, AV_TIME_BASE);
    }
    state->packet = av_packet_alloc();
    state->frame = av_frame_alloc();
    if (!state->packet || !state->frame) fail(interface_, hr::E_FAIL_, "out of memory");
    if (std::strcmp(state->format->iformat->name, "mpc8") == 0) state->lengthFrames = musepackSv8Samples(path);
    if (state->lengthFrames <= 0) state->lengthFrames = scanLength(*state);
    state->durationMs = av_rescale(state->lengthFrames, 1000, state->sampleRate);
    state_ = std::move(state);
}

void FfmpegReader::Close() { state_.reset(); }

bool FfmpegReader::IsOpen() const { return state_ != nullptr; }

int FfmpegReader::Channels() const {
    if (!state_) fail(interface_, hr::E_UNEXPECTED_, "no file is open");
    return state_->channels;
}

int FfmpegReader::SampleRate() const {
    if (!state_) fail(interface_, hr::E_UNEXPECTED_, "no file is open");
    return state_->sampleRate;
}

std::int64_t FfmpegReader::LengthFrames() const {
    if (!state_) fail(interface_, hr::E_UNEXPECTED_, "no file is open");
    return state_->lengthFrames;
}

std::int64_t FfmpegReader::DurationMs() const {
    if (!state_) fail(interface_, hr::E_UNEXPECTED_, "no file is open");
    return state_->durationMs;
}

namespace {

// Turns decoded frames into interleaved float at the source's channel count.
struct Converter {
    // Appends the current frame; reconfigures when the frame's format changes.
    static void append(FfmpegReader::State &s, const std::string &interfaceName) {
        AVFrame *f = s.frame;
        const auto format = static_cast<AVSampleFormat>(f->format);
        if (!s.resampler || format != s.swrInFormat || f->sample_rate != s.swrInRate ||
            av_channel_layout_compare(&f->ch_layout, &s.swrInLayout) != 0) {
            swr_free(&s.resampler);
            AVChannelLayout outLayout{};
            av_channel_layout_default(&outLayout, s.channels);
            AVChannelLayout inLayout{};
            if (f->ch_layout.nb_channels > 0)
                av_channel_layout_copy(&inLayout, &f->ch_layout);
            else
                av_channel_layout_default(&inLayout, s.channels);
            int err = swr_alloc_set_opts2(&s.resampler, &outLayout, AV_SAMPLE_FMT_FLT, s.sampleRate,
                                          &inLayout, format, f->sample_rate > 0 ? f->sample_rate : s.sampleRate,
                                          0, nullptr);
            if (err >= 0) err = swr_init(s.resampler);
            av_channel_layout_uninit(&outLayout);
            av_channel_layout_uninit(&s.swrInLayout);
            s.swrInLayout = inLayout;
            s.swrInFormat = format;
            s.swrInRate = f->sample_rate;
            if (err < 0) {
                swr_free(&s.resampler);
                throw ComponentError(hr::E_FAIL_, interfaceName,
                                     "Cannot convert the decoded samples: " + FfmpegErrorText(err));
            }
        }
        const int capacity = swr_get_out_samples(s.resampler, f->nb_samples);
        if (capacity <= 0) return;
        if (s.pendingOffset > 0) {
            s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(s.pendingOffset));
            s.pendingOffset = 0;
        }
        const std::size_t before = s.pending.size();
        s.pending.resize(before + static_cast<std::size_t>(capacity) * s.channels);
        auto *out = reinterpret_cast<uint8_t *>(s.pending.data() + before);
        const int produced =
            swr_convert(s.resampler, &out, capacity, const_cast<const uint8_t **>(f->extended_data), f->nb_samples);
        s.pending.resize(before + static_cast<std::size_t>(std::max(produced, 0)) * s.channels);
        if (s.discardFrames > 0 && produced > 0) {
            const std::int64_t drop = std::min<std::int64_t>(s.discardFrames, produced);
            s.pending.erase(s.pending.begin() + static_cast<std::ptrdiff_t>(before),
                            s.pending.begin() + static_cast<std::ptrdiff_t>(before + drop * s.channels));
            s.discardFrames -= drop;
        }
    }

    // Decodes until at least `wanted` samples are pending or the stream ends.
    static void fill(FfmpegReader::State &s, std::size_t wanted, const std::string &interfaceName) {
        while (s.pendingCount() < wanted && !s.decoderDone) {
            int err = avcodec_receive_frame(s.decoder, s.frame);
            if (err >= 0) {
                append(s, interfaceName);
                av_frame_unref(s.frame);
                continue;
            }
            if (err == AVERROR_EOF) {
                s.decoderDone = true;
                break;
            }
            if (err != AVERROR(EAGAIN)) {
                // A broken frame: skip it and go on with the next packet.
                if (s.inputDone) {
                    s.decoderDone = true;
                    break;
                }
            }
            if (s.inputDone) {
                // EAGAIN after the drain was requested cannot make progress.
                s.decoderDone = true;
                break;
            }
            err = av_read_frame(s.format, s.packet);
            if (err < 0) {
                // End of file, or a read error: decode what the decoder still holds.
                s.inputDone = true;
                avcodec_send_packet(s.decoder, nullptr);
                continue;
            }
            if (s.packet->stream_index == s.streamIndex) {
                err = avcodec_send_packet(s.decoder, s.packet);
                // Corrupt packets are dropped; the decoder goes on with the next one.
                (void)err;
            }
            av_packet_unref(s.packet);
        }
        if (s.decoderDone && s.resampler) {
            // Flush what the converter still holds (only when rates differ).
            const int capacity = swr_get_out_samples(s.resampler, 0);
            if (capacity > 0) {
                const std::size_t before = s.pending.size();
                s.pending.resize(before + static_cast<std::size_t>(capacity) * s.channels);
                auto *out = reinterpret_cast<uint8_t *>(s.pending.data() + before);
                const int produced = swr_convert(s.resampler, &out, capacity, nullptr, 0);
                s.pending.resize(before + static_cast<std::size_t>(std::max(produced, 0)) * s.channels);
            }
        }
    }
};

}  // namespace

SampleBlock FfmpegReader::ReadBlock(std::int64_t elementCount) {
    if (!state_) fail(interface_, hr::E_UNEXPECTED_, "no file is open");
    State &s = *state_;
    SampleBlock block;
    const std::int64_t frames = elementCount / s.channels;
    if (frames <= 0) return block;
    const std::size_t wanted = static_cast<std::size_t>(frames) * s.channels;
    Converter::fill(s, wanted, interface_);
    const std::size_t count = std::min(wanted, s.pendingCount());
    const auto first = s.pending.begin() + static_cast<std::ptrdiff_t>(s.pendingOffset);
    block.samples.assign(first, first + static_cast<std::ptrdiff_t>(count));
    s.pendingOffset += count;
    if (s.pendingOffset == s.pending.size()) {
        s.pending.clear();
        s.pendingOffset = 0;
    }
    return block;
}

namespace {

// The WAV demuxer guesses the time of a compressed (ADPCM, GSM) block from the
// header's byte rate, which can be off by seconds; those files are decoded
// from the start instead, which is fast for such codecs.
bool seekTimestampsAreExact(const FfmpegReader::State &s) {
    const AVCodecDescriptor *codec = avcodec_descriptor_get(s.decoder->codec_id);
    const bool pcm = s.decoder->codec_id >= AV_CODEC_ID_PCM_S16LE && s.decoder->codec_id < AV_CODEC_ID_ADPCM_IMA_QT;
    return pcm || std::strcmp(s.format->iformat->name, "wav") != 0 || !codec;
}

}  // namespace

std::int64_t FfmpegReader::Seek(std::int64_t frame) {
    if (!state_) fail(interface_, hr::E_UNEXPECTED_, "no file is open");
    State &s = *state_;
    if (frame < 0) frame = 0;
    AVStream *stream = s.format->streams[s.streamIndex];
    const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;

    auto restart = [&](std::int64_t timestamp) {
        int err = av_seek_frame(s.format, s.streamIndex, timestamp, AVSEEK_FLAG_BACKWARD);
        if (err < 0) err = avformat_seek_file(s.format, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE);
        if (err < 0) err = av_seek_frame(s.format, -1, 0, AVSEEK_FLAG_BYTE);
        if (err < 0) fail(interface_, hr::E_FAIL_, "Cannot seek: " + FfmpegErrorText(err));
        avcodec_flush_buffers(s.decoder);
        if (s.resampler) swr_init(s.resampler);
        s.pending.clear();
        s.pendingOffset = 0;
        s.inputDone = false;
        s.decoderDone = false;
        s.discardFrames = 0;
    };

    // Land on a packet at or before the frame; its timestamp says where
    // decoding resumes. Without one, decode from the start instead.
    std::int64_t position = 0;
    bool positioned = false;
    if (frame > 0 && seekTimestampsAreExact(s)) {
        restart(start + av_rescale_q(frame, AVRational{1, s.sampleRate}, stream->time_base));
        while (!positioned && av_read_frame(s.format, s.packet) >= 0) {
            if (s.packet->stream_index == s.streamIndex) {
                if (s.packet->pts == AV_NOPTS_VALUE) {
                    av_packet_unref(s.packet);
                    break;
                }
                position = av_rescale_q(s.packet->pts - start, stream->time_base, AVRational{1, s.sampleRate});
                positioned = position <= frame;
                if (positioned) avcodec_send_packet(s.decoder, s.packet);
            }
            av_packet_unref(s.packet);
        }
    }
    if (!positioned) {
        restart(start);
        position = 0;
    }

    // Decode up to the wanted frame and drop what lies before it.
    s.discardFrames = frame - position;
    while (s.discardFrames > 0 && !s.decoderDone) {
        int e = avcodec_receive_frame(s.decoder, s.frame);
        if (e >= 0) {
            if (s.frame->nb_samples <= s.discardFrames) {
                s.discardFrames -= s.frame->nb_samples;
            } else {
                Converter::append(s, interface_);
            }
            av_frame_unref(s.frame);
            continue;
        }
        if (e == AVERROR_EOF || (e == AVERROR(EAGAIN) && s.inputDone)) {
            s.decoderDone = true;  // at the end, or nothing more can come out
            break;
        }
        if (e != AVERROR(EAGAIN) && s.inputDone) {
            s.decoderDone = true;
            break;
        }
        e = av_read_frame(s.format, s.packet);
        if (e < 0) {
            s.inputDone = true;
            avcodec_send_packet(s.decoder, nullptr);
            continue;
        }
        if (s.packet->stream_index == s.streamIndex) avcodec_send_packet(s.decoder, s.packet);
        av_packet_unref(s.packet);
    }
    s.discardFrames = std::max<std::int64_t>(s.discardFrames, 0);
    return frame;
}

}  // namespace sonvera
