/*
 * Walks an MP3 file one frame header at a time: it skips a leading ID3v2 tag, then decodes each
 * MPEG audio header into version, layer, bitrate, sample rate and channel mode, works out the
 * frame's byte length and jumps to the next header. The walk stops at the first bytes that are not
 * a usable header, and only the first frame is searched for a Xing or Info tag.
 */
#include "MpegFrames.h"

#include <cstdint>

#include "TestSupport.h"

namespace sonvera::test {

namespace {

// Bitrates by [MPEG-1?][layer - 1][index].
const int kBitrates[2][3][15] = {
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
};
// Sample rates of MPEG-1 by the header's rate index; MPEG-2 halves them and MPEG-2.5 quarters
// them.
const int kRates[3] = {44100, 48000, 32000};

}  // namespace

std::vector<MpegFrame> ReadMpegFrames(const std::string &path) {
    const std::string bytes = ReadBytes(path);
    const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    std::size_t pos = 0;
    // An ID3v2 size is four bytes of seven bits each: bytes 00 00 02 01 give 2 << 7 | 1 = 257, so
    // the audio starts at 267.
    if (data.size() > 10 && data[0] == 'I' && data[1] == 'D' && data[2] == '3')
        pos = 10 + ((data[6] & 0x7f) << 21 | (data[7] & 0x7f) << 14 | (data[8] & 0x7f) << 7 | (data[9] & 0x7f));

    std::vector<MpegFrame> frames;
    while (pos + 4 <= data.size()) {
        const std::uint8_t *h = &data[pos];
        if (h[0] != 0xff || (h[1] & 0xe0) != 0xe0) break;
        const int versionBits = (h[1] >> 3) & 3;
        const int layerBits = (h[1] >> 1) & 3;
        const int bitrateIndex = h[2] >> 4;
        const int rateIndex = (h[2] >> 2) & 3;
        // A reserved version, layer or rate index, or the bitrate indexes 0 and 15, end the walk,
        // since no length can be worked out from them.
        if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) break;
        MpegFrame frame;
        // 25 stands for MPEG-2.5.
        frame.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
        frame.layer = 4 - layerBits;
        const bool mpeg1 = frame.version == 1;
        // The bool picks row 1 for MPEG-1 and row 0 for MPEG-2 and 2.5.
        frame.bitrateKbps = kBitrates[mpeg1][frame.layer - 1][bitrateIndex];
        frame.sampleRate = kRates[rateIndex] / (mpeg1 ? 1 : frame.version == 2 ? 2 : 4);
        frame.modeBits = h[3] >> 6;
        // The mode extension's high bit marks mid/side coding, and it counts only in layer III
        // joint stereo.
        frame.midSide = frame.modeBits == 1 && frame.layer == 3 && (h[3] & 0x20);
        const int padding = (h[2] >> 1) & 1;
        std::size_t length;
        // The frame length in bytes, rounded down: 128 kbps layer III MPEG-1 at 44100 Hz gives 144
        // * 128000 / 44100 = 417, or 418 with padding.
        if (frame.layer == 1)
            length = (12 * frame.bitrateKbps * 1000 / frame.sampleRate + padding) * 4;
        else if (frame.layer == 3 && !mpeg1)
            length = 72 * frame.bitrateKbps * 1000 / frame.sampleRate + padding;
        else
            length = 144 * frame.bitrateKbps * 1000 / frame.sampleRate + padding;
        if (frames.empty()) {
            // The searched range is clipped at the file's end so that a short file cannot reach
            // past it.
            const std::string head(data.begin() + static_cast<long>(pos),
                                   data.begin() + static_cast<long>(std::min(data.size(), pos + length)));
            frame.xingTag = head.find("Xing") != std::string::npos;
            frame.infoTag = frame.xingTag || head.find("Info") != std::string::npos;
        }
        frames.push_back(frame);
        pos += length;
    }
    return frames;
}

}  // namespace sonvera::test
