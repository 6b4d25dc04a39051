// Seeking to an exact frame.
#include <algorithm>
#include <cstring>
#include <optional>

#include "FfmpegReaderState.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

namespace sonvera {

namespace {

bool isPcm(const FfmpegReader::State &s) {
    return s.decoder->codec_id >= AV_CODEC_ID_PCM_S16LE && s.decoder->codec_id < AV_CODEC_ID_ADPCM_IMA_QT;
}

// The WAV demuxer guesses the time of a compressed (ADPCM, GSM) block from the
// header's byte rate, which can be off by seconds, and the Ogg demuxer stamps
// the first FLAC packet after a seek several packets late; those files are
// decoded from the start instead, which is fast for such codecs.
bool seekTimestampsAreExact(const FfmpegReader::State &s) {
    const char *container = s.format->iformat->name;
    if (std::strcmp(container, "ogg") == 0) return s.decoder->codec_id != AV_CODEC_ID_FLAC;
    const AVCodecDescriptor *codec = avcodec_descriptor_get(s.decoder->codec_id);
    return isPcm(s) || std::strcmp(container, "wav") != 0 || !codec;
}

// Decoders of overlapping frames (MDCT) or of frames that borrow bits from
// earlier ones only sound right after a few frames. Decoding starts this far
// before the target so the first block handed out is already right.
std::int64_t warmUpFrames(const FfmpegReader::State &s) {
    if (isPcm(s)) return 0;
    const std::int64_t codecFrame = s.decoder->frame_size > 0 ? s.decoder->frame_size : 1152;
    if (s.decoder->codec_id == AV_CODEC_ID_MP3) {
        // MP3's bit reservoir reaches up to 511 bytes back (255 in MPEG-2 and
        // 2.5, whose frames hold 576 samples). Low-bitrate frames, common in
        // VBR files, carry only a few bytes of it each: 12 of them at 32 kbps,
        // over 80 at 8 kbps.
        return codecFrame * (codecFrame == 576 ? 96 : 16);
    }
    return codecFrame * 8;
}

// The frames the decoder drops by itself from the output of this packet: the
// encoder delay the first packets of MP3, AAC and Opus streams start with,
// flagged on the packet, or the Opus pre-skip that a decoder which has not
// yet handed out anything still owes.
std::int64_t framesTheDecoderDrops(const FfmpegReader::State &s, const AVPacket &packet) {
    std::size_t size = 0;
    const uint8_t *skip = av_packet_get_side_data(&packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
    if (skip && size >= 4) return AV_RL32(skip);
    return !s.decodedAny && s.decoder->codec_id == AV_CODEC_ID_OPUS ? s.decoder->delay : 0;
}

// The Vorbis decoder hands out nothing for the first packet after a flush: it
// only needs that packet's second half to overlap the next one with. Its
// sound starts with the next packet, at that packet's timestamp.
bool firstPacketOnlyPrimes(const FfmpegReader::State &s) { return s.decoder->codec_id == AV_CODEC_ID_VORBIS; }

}  // namespace

std::int64_t FfmpegReader::Seek(std::int64_t frame) {
    if (!state_) FailReading(interface_, hr::E_UNEXPECTED_, "no file is open");
    State &s = *state_;
    if (frame < 0) frame = 0;
    AVStream *stream = s.format->streams[s.streamIndex];
    const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;

    // Resumes at the packet at or before the timestamp, or with none at the
    // file's very first packet, encoder delay included.
    auto restart = [&](std::optional<std::int64_t> timestamp) {
        int err = timestamp ? av_seek_frame(s.format, s.streamIndex, *timestamp, AVSEEK_FLAG_BACKWARD)
                            : avformat_seek_file(s.format, -1, INT64_MIN, INT64_MIN, INT64_MIN, 0);
        if (err < 0) err = avformat_seek_file(s.format, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE);
        if (err < 0) err = av_seek_frame(s.format, -1, 0, AVSEEK_FLAG_BYTE);
        if (err < 0) FailReading(interface_, hr::E_FAIL_, "Cannot seek: " + FfmpegErrorText(err));
        avcodec_flush_buffers(s.decoder);
        if (s.resampler) s.resampler->reset();
        clearReadError(s);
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
    if (seekTimestampsAreExact(s)) {
        const std::int64_t from = frame - warmUpFrames(s);
        if (from > 0)
            restart(start + av_rescale_q(from, AVRational{1, s.sampleRate}, stream->time_base));
        else
            restart(std::nullopt);
        // Reads the stream's next packet: its timestamp in frames and what the
        // decoder drops of its sound. False at the end or without a timestamp.
        auto readStreamPacket = [&](std::int64_t &timestamp, std::int64_t &drops) {
            int err = 0;
            while ((err = av_read_frame(s.format, s.packet)) >= 0 && s.packet->stream_index != s.streamIndex)
                av_packet_unref(s.packet);
            if (err < 0) return false;
            if (s.packet->pts == AV_NOPTS_VALUE) {
                av_packet_unref(s.packet);
                return false;
            }
            timestamp = av_rescale_q(s.packet->pts - start, stream->time_base, AVRational{1, s.sampleRate});
            drops = framesTheDecoderDrops(s, *s.packet);
            return true;
        };
        std::int64_t timestamp = 0;
        std::int64_t drops = 0;
        while (!positioned && readStreamPacket(timestamp, drops)) {
            position = timestamp + drops;
            positioned = position <= frame;
            if (positioned) avcodec_send_packet(s.decoder, s.packet);
            av_packet_unref(s.packet);
        }
        if (positioned && firstPacketOnlyPrimes(s)) {
            // The sound starts with the next packet; a skip the first one asked for applies to it.
            const std::int64_t carried = drops;
            positioned = readStreamPacket(timestamp, drops);
            if (positioned) {
                position = timestamp + drops + carried;
                positioned = position <= frame;
                if (positioned) avcodec_send_packet(s.decoder, s.packet);
                av_packet_unref(s.packet);
            }
        }
    }
    if (!positioned) {
        restart(std::nullopt);
        position = 0;
    }

    // Decode up to the wanted frame and drop what lies before it.
    s.discardFrames = frame - position;
    decodeUntil(s, 0, interface_);
    s.discardFrames = 0;
    s.position = frame;
    return frame;
}

}  // namespace sonvera
