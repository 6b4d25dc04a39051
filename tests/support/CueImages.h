#pragma once

#include <string>
#include <vector>

namespace sonvera::test {

// An album image of noise, so that a sample out of place anywhere shows, with
// the tags an image keeps for its whole (written by ffmpeg's -metadata).
struct CueImage {
    std::string path;
    int rate = 44100;
    int channels = 2;
    double seconds = 10;
    std::vector<std::string> codec = {"-c:a", "flac"};
    std::vector<std::pair<std::string, std::string>> tags = {
        {"TITLE", "The whole image"}, {"COMMENT", "Ripped"}, {"DATE", "2001"}, {"GENRE", "Jazz"}};
};
void MakeCueImage(const CueImage &image);

// Writes text to a file as it is, in whatever encoding it is in.
void WriteText(const std::string &path, const std::string &text);

// The samples ffmpeg decodes from a file, as 16-bit little-endian bytes.
std::string DecodedS16(const std::string &path);

}  // namespace sonvera::test
