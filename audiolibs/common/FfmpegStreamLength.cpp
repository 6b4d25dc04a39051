// Lengths that the container does not state exactly.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "FfmpegReaderState.h"

namespace sonvera {

// Musepack SV8 states its exact sample count in its stream header, but the
// demuxer only keeps it rounded to whole packet groups (over a second).
std::int64_t MusepackSv8Samples(const std::string &path) {
    // Only the first 4096 bytes are read; a stream header beyond them is not found and gives 0.
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    unsigned char data[4096];
    const std::size_t size = std::fread(data, 1, sizeof data, file);
    std::fclose(file);
    std::size_t at = 4;
    // Reads a size made of 7-bit groups, high group first, each byte but the last with bit 7 set;
    // more than 9 bytes, or running off the data, gives -1.
    auto varint = [&](std::size_t &pos) {
        std::int64_t value = 0;
        for (int i = 0; i < 9 && pos < size; ++i) {
            const unsigned char b = data[pos++];
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80)) return value;
        }
        return std::int64_t{-1};
    };
    // Packets start right after the 4-byte "MPCK" magic: a 2-letter key, then the varint size.
    if (size < 4 || std::memcmp(data, "MPCK", 4) != 0) return 0;
    while (at + 3 <= size) {
        const bool header = data[at] == 'S' && data[at + 1] == 'H';
        std::size_t pos = at + 2;
        const std::int64_t length = varint(pos);
        // A zero, negative or unreadable size would stall or break the walk, so it gives up.
        if (length <= 0) return 0;
        if (header) {
            pos += 5;  // CRC and stream version
            const std::int64_t samples = varint(pos);
            const std::int64_t silence = varint(pos);
            // The sample count less the leading silence: 441000 samples with 576 silent give
            // 440424; silence not below the count gives 0.
            return samples > 0 && silence >= 0 && silence < samples ? samples - silence : 0;
        }
        // Steps to the next packet by its stated size.
        at += static_cast<std::size_t>(length);
    }
    return 0;
}

namespace {

// The parts of an MPEG audio frame header that give its length.
struct MpegFrameHeader {
    bool mpeg1 = false;
    int layer = 0;    // 1, 2 or 3
    int bitrate = 0;  // bits per second
    int sampleRate = 0;
    bool mono = false;
    int samplesPerFrame() const { return layer == 1 ? 384 : layer == 3 && !mpeg1 ? 576 : 1152; }
};

// Needs at least 4 readable bytes at h; the first 11 bits must all be set, the frame sync.
bool ParseMpegFrameHeader(const unsigned char *h, MpegFrameHeader &out) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
    const int version = (h[1] >> 3) & 3;  // 0 MPEG-2.5, 2 MPEG-2, 3 MPEG-1
    const int layerBits = (h[1] >> 1) & 3;
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    // Rejects the reserved version, layer, sample rate and the free and invalid bitrate indices,
    // which also keeps the table lookups in range.
    if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
    static const int kBitrates[2][3][15] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                             {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                             {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
                                            {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int kRates[3] = {44100, 48000, 32000};
    out.mpeg1 = version == 3;
    out.layer = 4 - layerBits;
    out.bitrate = kBitrates[out.mpeg1 ? 0 : 1][out.layer - 1][bitrateIndex] * 1000;
    // MPEG-2 halves the MPEG-1 rate and MPEG-2.5 quarters it: index 0 gives 44100, 22050 or 11025.
    out.sampleRate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    // Channel mode 3 is single channel, which shortens the side information before the Xing tag.
    out.mono = (h[3] >> 6) == 3;
    return true;
}

std::uint32_t BigEndian32(const unsigned char *p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Bytes the tags at the end of a file take: an ID3v1 tag and an APE tag
// before it, as taggers write them.
std::int64_t TrailingTagBytes(std::FILE *file, std::int64_t fileSize) {
    // The ID3v1 tag is looked for last in the file, and an APE tag just before whatever is left.
    std::int64_t end = fileSize;
    unsigned char data[128];
    if (end >= 128 && std::fseek(file, static_cast<long>(end - 128), SEEK_SET) == 0 &&
        std::fread(data, 1, 3, file) == 3 && std::memcmp(data, "TAG", 3) == 0)
        end -= 128;
    if (end >= 32 && std::fseek(file, static_cast<long>(end - 32), SEEK_SET) == 0 &&
        std::fread(data, 1, 32, file) == 32 && std::memcmp(data, "APETAGEX", 8) == 0) {
        // Bytes 12 to 15 of the APE footer hold the tag size, little-endian; a set top bit of byte
        // 23 means a 32-byte header precedes the tag as well.
        const std::int64_t size = data[12] | data[13] << 8 | data[14] << 16 | std::int64_t{data[15]} << 24;
        const bool hasHeader = data[23] & 0x80;
        end -= size + (hasHeader ? 32 : 0);
    }
    // Never more than the whole file, even when a tag states a size larger than what precedes it.
    return fileSize - std::max<std::int64_t>(end, 0);
}

}  // namespace

std::int64_t MpegAudioSamples(const std::string &path, bool constantBitrate) {
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    std::fseek(file, 0, SEEK_END);
    const std::int64_t fileSize = std::ftell(file);
    std::int64_t start = 0;
    unsigned char data[4096];
    // ID3v2 tags first, one after another.
    while (std::fseek(file, static_cast<long>(start), SEEK_SET) == 0 && std::fread(data, 1, 10, file) == 10 &&
           std::memcmp(data, "ID3", 3) == 0) {
        // The ID3v2 size is four 7-bit groups: bytes 00 00 02 01 give 257, so the next tag or the
        // audio starts 267 bytes on.
        const std::int64_t size =
            (data[6] & 0x7F) << 21 | (data[7] & 0x7F) << 14 | (data[8] & 0x7F) << 7 | (data[9] & 0x7F);
        start += 10 + size + ((data[5] & 0x10) ? 10 : 0);
    }
    std::int64_t samples = 0;
    std::size_t size = 0;
    if (std::fseek(file, static_cast<long>(start), SEEK_SET) == 0) size = std::fread(data, 1, sizeof data, file);
    MpegFrameHeader frame;
    std::size_t at = 0;
    while (at + 4 <= size && !ParseMpegFrameHeader(data + at, frame)) ++at;
    if (at + 4 <= size) {
        const int spf = frame.samplesPerFrame();
        // The Xing or Info tag follows the layer III side information, whose size depends on the
        // MPEG version and on mono: 32 bytes for MPEG-1 stereo.
        const std::size_t tag = at + 4 + (frame.mpeg1 ? (frame.mono ? 17 : 32) : (frame.mono ? 9 : 17));
        if (frame.layer == 3 && tag + 8 <= size &&
            (std::memcmp(data + tag, "Xing", 4) == 0 || std::memcmp(data + tag, "Info", 4) == 0)) {
            const std::uint32_t flags = BigEndian32(data + tag + 4);
            std::size_t pos = tag + 8;
            std::int64_t frames = -1;
            if ((flags & 1) && pos + 4 <= size) frames = BigEndian32(data + pos);
            // Skips the optional fields the flags announce (byte count, table of contents,
            // quality) to reach the LAME tag.
            pos += (flags & 1 ? 4 : 0) + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
            if (frames >= 0) {
                samples = frames * spf;
                // The LAME tag: the encoder's name, then 12 bits each of delay and padding.
                if (pos + 24 <= size &&
                    (std::memcmp(data + pos, "LAME", 4) == 0 || std::memcmp(data + pos, "Lavf", 4) == 0 ||
                     std::memcmp(data + pos, "Lavc", 4) == 0)) {
                    const unsigned char *pads = data + pos + 21;
                    // Delay and padding share three bytes, 12 bits each: 24 02 40 gives 576 and
                    // 576.
                    const int delay = pads[0] << 4 | pads[1] >> 4;
                    const int padding = (pads[1] & 0x0F) << 8 | pads[2];
                    samples = std::max<std::int64_t>(samples - delay - padding, 0);
                }
            }
        } else if (constantBitrate && frame.bitrate > 0) {
            // Without a Xing tag, a constant bitrate stream's length comes from the bytes between
            // the first frame and the trailing tags.
            const std::int64_t audioBytes =
                fileSize - start - static_cast<std::int64_t>(at) - TrailingTagBytes(file, fileSize);
            const double frameBytes = spf / 8.0 * frame.bitrate / frame.sampleRate;
            // 128 kbps at 44100 Hz gives frames of about 417.96 bytes; 4179592 bytes round to
            // 10000 frames, 11520000 samples.
            samples = std::llround(audioBytes / frameBytes) * spf;
        }
    }
    std::fclose(file);
    return samples;
}

std::int64_t WmaDecodedFrames(std::int64_t containerFrames, int sampleRate, bool version1) {
    // The frame length the format derives from the sample rate.
    const int frameLength = sampleRate <= 16000                                        ? 512
                            : sampleRate <= 22050 || (sampleRate <= 32000 && version1) ? 1024
                                                                                       : 2048;
    // Rounds to the nearest whole frame, then drops one: 441000 frames at 44100 Hz in 2048-frame
    // units give 215, so 214 × 2048 = 438272.
    const std::int64_t frames = (containerFrames + frameLength / 2) / frameLength;
    return std::max<std::int64_t>(frames - 1, 0) * frameLength;
}

// For containers that do not state their length (Musepack SV8, raw streams):
// add up the packet durations without decoding, then go back to the start.
std::int64_t ScanStreamLength(FfmpegReader::State &s) {
    AVStream *stream = s.format->streams[s.streamIndex];
    std::int64_t end = 0;
    while (av_read_frame(s.format, s.packet) >= 0) {
        if (s.packet->stream_index == s.streamIndex) {
            // A packet without a timestamp is taken to follow the furthest end seen so far.
            const std::int64_t pts = s.packet->pts != AV_NOPTS_VALUE ? s.packet->pts : end;
            end = std::max(end, pts + std::max<std::int64_t>(s.packet->duration, 0));
        }
        av_packet_unref(s.packet);
    }
    const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // The file must be back at its start, since decoding follows right after the scan; the
    // file-wide seek is the fallback.
    if (av_seek_frame(s.format, s.streamIndex, start, AVSEEK_FLAG_BACKWARD) < 0)
        avformat_seek_file(s.format, -1, INT64_MIN, 0, 0, 0);
    return av_rescale_q(std::max<std::int64_t>(end - start, 0), stream->time_base, AVRational{1, s.sampleRate});
}

std::int64_t CountedEncoderDelay(const FfmpegReader::State &s) {
    const AVCodecParameters *codec = s.format->streams[s.streamIndex]->codecpar;
    if (std::strcmp(s.format->iformat->name, "ogg") != 0 || codec->codec_id != AV_CODEC_ID_OPUS) return 0;
    // The padding counts at the stream's own rate, taken as 48000 when unknown, and is rescaled to
    // the decoder's rate.
    return av_rescale(codec->initial_padding, s.sampleRate, codec->sample_rate > 0 ? codec->sample_rate : 48000);
}

bool LengthEndsTheAudio(const FfmpegReader::State &s) {
    // Matches the MP4 family demuxer by its full name; a stream with no duration sets no limit.
    return std::strcmp(s.format->iformat->name, "mov,mp4,m4a,3gp,3g2,mj2") == 0 &&
           s.format->streams[s.streamIndex]->duration > 0;
}

std::int64_t ItunesGaplessLength(const FfmpegReader::State &s) {
    const AVStream *stream = s.format->streams[s.streamIndex];
    const AVCodecParameters *codec = stream->codecpar;
    // With SBR the decoder's rate is not the one the item counts at.
    if (!LengthEndsTheAudio(s) || codec->codec_id != AV_CODEC_ID_AAC || codec->sample_rate != s.sampleRate ||
        codec->frame_size <= 0 || stream->nb_frames <= 0)
        return 0;
    const AVDictionaryEntry *item = av_dict_get(s.format->metadata, "iTunSMPB", nullptr, 0);
    if (!item) return 0;
    std::istringstream text(item->value);
    std::vector<std::uint64_t> fields;
    // Reads up to four hexadecimal fields; the first one is not used.
    for (std::uint64_t field = 0; fields.size() < 4 && text >> std::hex >> field;) fields.push_back(field);
    if (fields.size() < 4) return 0;
    const std::uint64_t priming = fields[1], padding = fields[2], length = fields[3];
    // An item left over from before the audio was changed does not add up.
    const auto encoded = static_cast<std::uint64_t>(stream->nb_frames) * static_cast<std::uint64_t>(codec->frame_size);
    // For example 100 frames of 1024 give 102400; priming 2112, padding 448 and length 99840 add
    // up to it, so 99840 is returned.
    if (length == 0 || priming + padding + length != encoded) return 0;
    return static_cast<std::int64_t>(length);
}

}  // namespace sonvera
