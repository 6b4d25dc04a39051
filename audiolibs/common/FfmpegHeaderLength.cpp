// What a source's header says it holds, read from the file itself: the
// demuxers take the length of what is there, so a file cut short looked whole.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "FfmpegReaderState.h"

namespace sonvera {

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE *)>;

File OpenFile(const std::string &path) { return File(std::fopen(path.c_str(), "rb"), &std::fclose); }

std::uint64_t LittleEndian(const unsigned char *p, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

std::int64_t FileSize(std::FILE *file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    return std::ftell(file);
}

bool ReadAt(std::FILE *file, std::int64_t at, unsigned char *data, std::size_t size) {
    return std::fseek(file, static_cast<long>(at), SEEK_SET) == 0 && std::fread(data, 1, size, file) == size;
}

// PCM, IEEE float, A-law and mu-law: one block is one frame.
bool BlockIsFrame(unsigned formatTag) { return formatTag == 1 || formatTag == 3 || formatTag == 6 || formatTag == 7; }

}  // namespace

WavHeaderLength WavDataFrames(const std::string &path) {
    WavHeaderLength none;
    File file = OpenFile(path);
    if (!file) return none;
    const std::int64_t fileSize = FileSize(file.get());
    unsigned char head[12];
    if (!ReadAt(file.get(), 0, head, sizeof head) || std::memcmp(head + 8, "WAVE", 4) != 0) return none;
    const bool riff = std::memcmp(head, "RIFF", 4) == 0;
    const bool wide = std::memcmp(head, "RF64", 4) == 0 || std::memcmp(head, "BW64", 4) == 0;
    if (!riff && !wide) return none;
    const std::uint64_t riffSize = LittleEndian(head + 4, 4);
    std::uint64_t wideDataSize = 0;
    std::uint64_t wideSampleCount = 0;
    std::uint64_t factSamples = 0;
    bool hasFact = false;
    unsigned formatTag = 0;
    unsigned blockAlign = 0;
    for (std::int64_t at = 12; at + 8 <= fileSize;) {
        unsigned char chunk[8];
        if (!ReadAt(file.get(), at, chunk, sizeof chunk)) return none;
        const std::uint64_t size = LittleEndian(chunk + 4, 4);
        const std::int64_t body = at + 8;
        if (std::memcmp(chunk, "data", 4) == 0) {
            // Writers that stream leave the size to be filled in at the end, and some never do.
            if (!wide && size == 0xFFFFFFFFu) return none;
            const std::uint64_t dataSize = wide && size == 0xFFFFFFFFu ? wideDataSize : size;
            // An empty data chunk of a file whose RIFF size was set is empty;
            // with audio after it and no RIFF size, it is a size left unset.
            const bool riffSizeSet = wide || (riffSize != 0 && riffSize != 0xFFFFFFFFu);
            if (dataSize == 0 && !riffSizeSet && fileSize - body >= static_cast<std::int64_t>(std::max(blockAlign, 1u)))
                return none;
            if (blockAlign == 0) return none;
            if (BlockIsFrame(formatTag)) return {true, static_cast<std::int64_t>(dataSize / blockAlign)};
            if (dataSize == 0) return {true, 0};
            const std::uint64_t samples = wide && factSamples == 0xFFFFFFFFu ? wideSampleCount : factSamples;
            // Other codecs state their length in a fact chunk, if at all.
            return hasFact ? WavHeaderLength{true, static_cast<std::int64_t>(samples)} : none;
        }
        unsigned char data[28] = {};
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, sizeof data));
        if (!ReadAt(file.get(), body, data, wanted)) return none;
        if (std::memcmp(chunk, "ds64", 4) == 0 && size >= 24) {
            wideDataSize = LittleEndian(data + 8, 8);
            wideSampleCount = LittleEndian(data + 16, 8);
        } else if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            formatTag = static_cast<unsigned>(LittleEndian(data, 2));
            blockAlign = static_cast<unsigned>(LittleEndian(data + 12, 2));
            // WAVE_FORMAT_EXTENSIBLE: the sub-format's GUID starts with the format tag.
            if (formatTag == 0xFFFE && size >= 26) {
                unsigned char sub[2];
                if (!ReadAt(file.get(), body + 24, sub, sizeof sub)) return none;
                formatTag = static_cast<unsigned>(LittleEndian(sub, 2));
            }
        } else if (std::memcmp(chunk, "fact", 4) == 0 && size >= 4) {
            hasFact = true;
            factSamples = LittleEndian(data, 4);
        }
        at = body + static_cast<std::int64_t>(size + (size & 1));
    }
    return none;
}

std::int64_t AsfPlayMilliseconds(const std::string &path) {
    // The File Properties Object, 8CABDCA1-A947-11CF-8EE4-00C00C205365 as stored.
    static const unsigned char kFileProperties[16] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                                      0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
    File file = OpenFile(path);
    if (!file) return 0;
    std::vector<unsigned char> head(64 * 1024);
    head.resize(std::fread(head.data(), 1, head.size(), file.get()));
    // Behind the object's GUID and size: file id (16), file size, creation date,
    // packet count, play duration, send duration (8 each, 100 ns), preroll (8, ms), flags.
    constexpr std::size_t kPlayDuration = 16 + 8 + 16 + 8 + 8 + 8;
    constexpr std::size_t kPreroll = kPlayDuration + 16;
    constexpr std::size_t kFlags = kPreroll + 8;
    for (std::size_t at = 30; at + kFlags + 4 <= head.size(); ++at) {
        if (std::memcmp(head.data() + at, kFileProperties, sizeof kFileProperties) != 0) continue;
        const unsigned char *object = head.data() + at;
        // A broadcast file's durations are not valid.
        if (LittleEndian(object + kFlags, 4) & 1) return 0;
        const std::int64_t play = static_cast<std::int64_t>(LittleEndian(object + kPlayDuration, 8) / 10000);
        const std::int64_t preroll = static_cast<std::int64_t>(LittleEndian(object + kPreroll, 8));
        return std::max<std::int64_t>(play - preroll, 0);
    }
    return 0;
}

std::int64_t FlacStreamInfoSamples(const AVCodecParameters &codec) {
    const unsigned char *info = codec.extradata;
    int size = codec.extradata_size;
    if (!info) return 0;
    // Some demuxers keep the stream marker and the block header in front of it.
    if (size >= 42 && std::memcmp(info, "fLaC", 4) == 0) {
        info += 8;
        size -= 8;
    }
    if (size < 34) return 0;
    return static_cast<std::int64_t>(info[13] & 0x0F) << 32 | static_cast<std::int64_t>(info[14]) << 24 |
           info[15] << 16 | info[16] << 8 | info[17];
}

namespace {

std::uint32_t OggCrc(const unsigned char *data, std::size_t size) {
    static const std::vector<std::uint32_t> table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit) r = r & 0x80000000u ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

// The size of the whole, intact Ogg page at `at`; 0 when there is none.
std::size_t OggPageAt(std::vector<unsigned char> &tail, std::size_t at) {
    if (at + 27 > tail.size() || std::memcmp(tail.data() + at, "OggS", 4) != 0) return 0;
    const std::size_t segments = tail[at + 26];
    if (at + 27 + segments > tail.size()) return 0;
    std::size_t size = 27 + segments;
    for (std::size_t i = 0; i < segments; ++i) size += tail[at + 27 + i];
    if (at + size > tail.size()) return 0;
    unsigned char *crcField = tail.data() + at + 22;
    const std::uint32_t stated = static_cast<std::uint32_t>(LittleEndian(crcField, 4));
    unsigned char saved[4];
    std::memcpy(saved, crcField, 4);
    std::memset(crcField, 0, 4);
    const bool intact = OggCrc(tail.data() + at, size) == stated;
    std::memcpy(crcField, saved, 4);
    return intact ? size : 0;
}

}  // namespace

bool OggEndsWithItsLastPage(const std::string &path) {
    File file = OpenFile(path);
    if (!file) return true;
    const std::int64_t fileSize = FileSize(file.get());
    if (fileSize <= 0) return true;  // not a file that can be measured: nothing to say
    // A page is at most 65307 bytes: the tail holds the last whole one and more.
    const std::int64_t start = std::max<std::int64_t>(fileSize - 2 * 65536, 0);
    std::vector<unsigned char> tail(static_cast<std::size_t>(fileSize - start));
    if (!ReadAt(file.get(), start, tail.data(), tail.size())) return true;
    for (std::size_t at = tail.size() >= 27 ? tail.size() - 27 + 1 : 0; at-- > 0;) {
        if (OggPageAt(tail, at) == 0) continue;
        // The last intact page must end its stream (header type flag 4).
        return tail[at + 5] & 0x04;
    }
    return true;
}

}  // namespace sonvera
