#pragma once

#include <string>
#include <vector>

namespace sonvera::test {

// A small image file's bytes, drawn here ("PNG" or "JPG"); a noisy one
// hardly compresses, so that it spans several pages or blocks of a container.
std::string MakeImage(const char *format, int width, int height, bool noisy = false);

// The picture an independent decoder finds attached to a file.
struct AttachedPicture {
    bool found = false;
    std::string codec;  // "png", "mjpeg"
    int width = 0, height = 0;
    std::string bytes;
};
AttachedPicture ProbeAttachedPicture(const std::string &path);

// A one-second tone encoded with `codec` (ffmpeg arguments), carrying
// `picture` the way the container keeps pictures: an attached picture
// stream, a METADATA_BLOCK_PICTURE comment (Ogg), WM/Picture (ASF), an APE
// tag's front cover (WavPack).
void MakeSourceWithPicture(const std::string &path, const std::vector<std::string> &codec, const std::string &picture);

}  // namespace sonvera::test
