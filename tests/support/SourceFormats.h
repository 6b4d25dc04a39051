#pragma once

#include <string>
#include <vector>

namespace sonvera::test {

// The audio types read beside the classic ones, each made the way a user's
// file would be: by ffmpeg's encoders and muxers, or for Monkey's Audio, which
// ffmpeg cannot write, from the committed fixture.
struct SourceFormat {
    const char *name;
    const char *fileName;
    const char *type;  // what ClassifySourceType says
    int rate;
    int channels;
    double seconds;                       // rate × seconds is a whole number of frames
    std::vector<std::string> ffmpegArgs;  // empty: the Monkey's Audio fixture
    // How the file carries the tags ffmpeg is given: every field, or only
    // title, artist and comment (AIFF text chunks, without an ID3 chunk).
    bool onlyTextTags = false;
};

void PrintTo(const SourceFormat &format, std::ostream *out);
const std::vector<SourceFormat> &OtherSourceFormats();

// The fields every tagged source carries; onlyTextTags formats hold the first three.
struct SourceTagValues {
    std::string title = "Tïtle ♪", artist = "Artist", comment = "Note";
    std::string album = "Album";
    int genre = 17;  // "Rock"
    int year = 1987;
    int track = 4;
};

// Writes a sine tone of the format at path, with SourceTagValues as its tags when tagged.
void MakeSource(const SourceFormat &format, const std::string &path, bool tagged);

// The frames the file holds, as an independent decoder counts them: ffprobe's
// duration, except for Opus, whose stated duration still counts the encoder's
// pre-skip, where it is the frames ffmpeg decodes. (For AAC in MP4, ffmpeg
// decodes the encoder's padding past the end that the edit list sets.)
long long IndependentLengthFrames(const SourceFormat &format, const std::string &path);

}  // namespace sonvera::test
