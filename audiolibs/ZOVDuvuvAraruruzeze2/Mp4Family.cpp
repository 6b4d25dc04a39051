// MP4 (M4A and its kin): iTunes-style atoms; the cover is a "covr" atom.
#include <algorithm>
#include <array>
#include <string_view>

#include <taglib/mp4file.h>
#include <taglib/tpropertymap.h>

#include "TagFamily.h"

namespace sonvera {
namespace {

// Types outside these four give Unknown, which writePicture treats as impossible to store.
TagLib::MP4::CoverArt::Format mp4FormatOf(const std::string &mimeType) {
    if (mimeType == "image/jpeg") return TagLib::MP4::CoverArt::JPEG;
    if (mimeType == "image/png") return TagLib::MP4::CoverArt::PNG;
    if (mimeType == "image/gif") return TagLib::MP4::CoverArt::GIF;
    if (mimeType == "image/bmp") return TagLib::MP4::CoverArt::BMP;
    return TagLib::MP4::CoverArt::Unknown;
}

// Unknown formats map to an empty type, so the chooser's result falls back on sniffing the bytes.
std::string mimeTypeOf(TagLib::MP4::CoverArt::Format format) {
    switch (format) {
    case TagLib::MP4::CoverArt::JPEG: return "image/jpeg";
    case TagLib::MP4::CoverArt::PNG: return "image/png";
    case TagLib::MP4::CoverArt::GIF: return "image/gif";
    case TagLib::MP4::CoverArt::BMP: return "image/bmp";
    default: return {};
    }
}

class Mp4Family final : public TagFamily {
public:
    bool handlesExtension(const std::string &ext) const override {
        static constexpr std::array<std::string_view, 7> kExtensions = {".m4a", ".m4b", ".m4p", ".m4r",
                                                                        ".m4v", ".mp4", ".3g2"};
        // The match is exact and case-sensitive: ".M4A" does not match here.
        return std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end();
    }
    bool handlesContent(TagLib::IOStream &stream) const override { return TagLib::MP4::File::isSupported(&stream); }
    TagLib::FileRef open(TagLib::IOStream &stream, const std::string &, bool readProperties) const override {
        // The FileRef takes ownership of the new file object.
        return TagLib::FileRef(new TagLib::MP4::File(&stream, readProperties));
    }

    StoredPicture readPicture(TagLib::File &file, std::size_t limit) const override {
        CoverChooser chooser(limit);
        // The cast depends on open() having created an MP4::File for this family.
        const TagLib::MP4::Tag *tag = static_cast<TagLib::MP4::File &>(file).tag();
        if (tag && tag->contains("covr")) {
            for (const TagLib::MP4::CoverArt &art : tag->item("covr").toCoverArtList())
                chooser.offer(art.data(), TagLib::String(mimeTypeOf(art.format())), false);
        }
        return chooser.result();
    }

    // TagLib names the encoding program's atom "ENCODEDBY", which elsewhere is
    // the person who encoded: the program that made the source does not travel.
    TagLib::PropertyMap properties(TagLib::File &file) const override {
        TagLib::PropertyMap map = file.properties();
        // Erased here so the value never reaches the other fields read from this file.
        map.erase("ENCODEDBY");
        return map;
    }

    std::optional<StoredPicture> writePicture(TagLib::File &file, const StoredPicture &picture) const override {
        TagLib::MP4::Tag *tag = static_cast<TagLib::MP4::File &>(file).tag();
        if (!tag) return std::nullopt;
        // The old cover is removed before any check, so an empty picture, or one in a format the
        // atom cannot name, leaves the file with no cover.
        tag->removeItem("covr");
        // The atom names only these image types.
        const TagLib::MP4::CoverArt::Format format = mp4FormatOf(picture.mimeType);
        // Example: an "image/webp" picture maps to Unknown, so the cover is dropped and an empty
        // StoredPicture is returned to say nothing was stored.
        if (picture.empty() || format == TagLib::MP4::CoverArt::Unknown) return StoredPicture{};
        TagLib::MP4::CoverArtList list;
        list.append(TagLib::MP4::CoverArt(format, BytesOf(picture)));
        tag->setItem("covr", TagLib::MP4::Item(list));
        // Returns what was actually stored, which here is the picture unchanged.
        return picture;
    }
    // An MP4 sample entry cannot state rates above 65535 Hz: MP4 files count by channels.
    bool audible(const TagLib::AudioProperties &audio) const override { return audio.channels() > 0; }
};

const TagFamilyRegistration<Mp4Family> registration(400);

}  // namespace
}  // namespace sonvera
