#pragma once

// Tags that TagLib's common interface leaves out for some containers.
#include <cstdint>
#include <string>

namespace TagLib {
class File;
}

namespace sonvera {

// The year of an APE tag (WavPack, Monkey's Audio, Musepack) kept under
// "DATE", as FFmpeg writes it, where TagLib looks only for "YEAR"; 0 when the
// file has no APE tag or no such item.
std::int32_t ApeTagDateYear(TagLib::File &file);

// What an AIFF file's own text chunks say (NAME, AUTH, ANNO), for files
// that carry no ID3 chunk.
struct AiffTextChunks {
    std::string title, artist, comment;
};
AiffTextChunks ReadAiffTextChunks(const std::string &path);

}  // namespace sonvera
