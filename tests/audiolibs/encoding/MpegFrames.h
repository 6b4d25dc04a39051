#pragma once

#include <string>
#include <vector>

namespace sonvera::test {

// One MPEG audio frame header as a decoder sees it.
struct MpegFrame {
    int version = 0;  // 1, 2, or 25 for MPEG-2.5
    int layer = 0;
    int bitrateKbps = 0;
    int sampleRate = 0;
    int modeBits = 0;      // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    bool midSide = false;  // joint stereo frame coded as mid/side
    bool infoTag = false;  // carries a "Xing" or "Info" tag
    bool xingTag = false;  // the tag says "Xing" (variable bitrate)
};

// Every frame of an MP3/MP2 file after a leading ID3v2 tag; empty when the
// file does not start with a frame there.
std::vector<MpegFrame> ReadMpegFrames(const std::string &path);

}  // namespace sonvera::test
