#pragma once

// The component's fields and TagLib's common tag interface, which most
// families read and write them through.
#include <cstdint>
#include <string>

#include <taglib/tstring.h>

namespace TagLib {
class File;
class Tag;
}  // namespace TagLib

namespace sonvera {

struct TagValues {
    std::string title, album, artist, comments;
    std::int16_t genre = -1;
    std::int32_t year = 0;
    std::int16_t track = 0;
};

TagLib::String ToTag(const std::string &text);
std::string FromTag(const TagLib::String &text);

// Maps a genre name to its index in the standard list, -1 when it is not there.
std::int16_t GenreIndexOf(const TagLib::String &name);

// The fields of the tag; all empty when there is none.
TagValues ReadFields(const TagLib::Tag *tag);

// Some taggers keep the comment in a user text frame named "comment":
// fills an empty comment from the file's "COMMENT" property.
void ReadCommentProperty(TagLib::File &file, TagValues &values);

// Writes every field into the tag; `genre` is the genre's name, empty for none.
void WriteFields(TagLib::Tag *tag, const TagValues &values, const TagLib::String &genre);

}  // namespace sonvera
