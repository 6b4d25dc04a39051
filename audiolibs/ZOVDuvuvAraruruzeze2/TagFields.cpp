/*
 * Converts between the component's TagValues and TagLib's common Tag interface. Text crosses as
 * UTF-8, and genres become indexes into the standard list, bounded by the component's genre count.
 */
#include "TagFields.h"

#include <algorithm>
#include <cctype>

#include <taglib/id3v1genres.h>
#include <taglib/tag.h>
#include <taglib/tfile.h>
#include <taglib/tpropertymap.h>

#include "components/DuvuvAraruruzeze2.h"

namespace sonvera {

TagLib::String ToTag(const std::string &text) { return TagLib::String(text, TagLib::String::UTF8); }
// to8Bit(true) yields UTF-8, matching ToTag.
std::string FromTag(const TagLib::String &text) { return text.isEmpty() ? std::string() : text.to8Bit(true); }

std::int16_t GenreIndexOf(const TagLib::String &name) {
    if (name.isEmpty()) return -1;
    // Known names map through TagLib's list, which gives a negative index for unknown ones.
    // Indexes at or past kGenreCount are refused.
    const int index = TagLib::ID3v1::genreIndex(name);
    if (index >= 0 && index < DuvuvAraruruzeze2::kGenreCount) return static_cast<std::int16_t>(index);
    // Some writers store the number itself, "(17)" or "17".
    std::string text = name.to8Bit(true);
    // All parentheses are stripped, so "(17)" becomes "17".
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '(' || c == ')'; }), text.end());
    // Digits only and fewer than four of them keep stoi away from signs and overflow: "(255)"
    // gives 255, accepted only if below kGenreCount, while "1234" is refused.
    if (!text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }) &&
        text.size() < 4) {
        const int number = std::stoi(text);
        if (number < DuvuvAraruruzeze2::kGenreCount) return static_cast<std::int16_t>(number);
    }
    return -1;
}

TagValues ReadFields(const TagLib::Tag *tag) {
    TagValues values;
    if (!tag) return values;
    values.title = FromTag(tag->title());
    values.album = FromTag(tag->album());
    values.artist = FromTag(tag->artist());
    values.comments = FromTag(tag->comment());
    values.genre = GenreIndexOf(tag->genre());
    values.year = static_cast<std::int32_t>(tag->year());
    values.track = static_cast<std::int16_t>(tag->track());
    return values;
}

void ReadCommentProperty(TagLib::File &file, TagValues &values) {
    // A comment already read from the tag is kept.
    if (!values.comments.empty()) return;
    const TagLib::PropertyMap properties = file.properties();
    const auto comment = properties.find("COMMENT");
    // Only the first value of the property is used.
    if (comment != properties.end() && !comment->second.isEmpty()) values.comments = FromTag(comment->second.front());
}

void WriteFields(TagLib::Tag *tag, const TagValues &values, const TagLib::String &genre) {
    tag->setTitle(ToTag(values.title));
    tag->setAlbum(ToTag(values.album));
    tag->setArtist(ToTag(values.artist));
    tag->setComment(ToTag(values.comments));
    tag->setGenre(genre);
    // A zero or negative year or track is written as 0.
    tag->setYear(values.year > 0 ? static_cast<unsigned>(values.year) : 0);
    tag->setTrack(values.track > 0 ? static_cast<unsigned>(values.track) : 0);
}

}  // namespace sonvera
