// Lengths that the container does not state exactly.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "FfmpegReaderState.h"

namespace sonvera {

// Musepack SV8 states its exact sample count in its stream header, but the
// demuxer only keeps it rounded to whole packet groups (over a second).
std::int64_t MusepackSv8Samples(const std::string &path) {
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
std::int64_t ScanStreamLength(FfmpegReader::State &s) {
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

}  // namespace sonvera
