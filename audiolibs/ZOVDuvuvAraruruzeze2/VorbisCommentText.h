#pragma once

// Vorbis comments as older taggers wrote them.
#include <string>

namespace TagLib {
class ByteVector;
class File;
class String;
}  // namespace TagLib

namespace sonvera {

// Text whose bytes may not keep to the encoding they should: UTF-8 when they
// are valid UTF-8, else Latin-1, as players read them.
TagLib::String TextOfBytes(const TagLib::ByteVector &bytes);

// Vorbis comments are UTF-8, yet older taggers wrote Latin-1 into them, and
// TagLib drops every value that is not valid UTF-8. Reads the comment block
// of an Ogg Vorbis, Opus, Speex, Ogg FLAC or FLAC file again and puts such
// values back, as Latin-1, into the comment TagLib holds; nothing is saved.
void RestoreLatin1VorbisComments(TagLib::File &file, const std::string &path);

}  // namespace sonvera
