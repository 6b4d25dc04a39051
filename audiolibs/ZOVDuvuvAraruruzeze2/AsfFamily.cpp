// ASF (WMA): attributes of the ASF header.
#include <algorithm>

#include <taglib/asffile.h>

#include "TagFamily.h"

namespace sonvera {
namespace {

// The year of a WMA file. TagLib reads WM/Year only when it is text, yet
// some taggers store it as a number, and FFmpeg names it "date".
std::int32_t asfYear(const TagLib::ASF::Tag &tag) {
    for (const char *name : {"WM/YEAR", "DATE", "YEAR"}) {
        for (const auto &[key, values] : tag.attributeListMap()) {
            if (key.upper() != name || values.isEmpty()) continue;
            const TagLib::ASF::Attribute &value = values.front();
            switch (value.type()) {
            case TagLib::ASF::Attribute::UnicodeType: return value.toString().toInt();  // "2010-05-01" too
            case TagLib::ASF::Attribute::DWordType: return static_cast<std::int32_t>(value.toUInt());
            case TagLib::ASF::Attribute::QWordType: return static_cast<std::int32_t>(value.toULongLong());
            case TagLib::ASF::Attribute::WordType: return value.toUShort();
            default: break;
            }
        }
    }
    return 0;
}

// The WMA header stores title, artist and comment with a 16-bit byte count,
// so longer UTF-16 text would wrap the count and garble the header: keep
// the longest whole-character start that fits.
std::string fitWmaField(const std::string &text) {
    constexpr unsigned kMaxUnits = 32766;  // 65535 bytes less the terminator, in UTF-16 units
    const TagLib::String value = ToTag(text);
    if (value.size() <= kMaxUnits) return text;
    unsigned cut = kMaxUnits;
    const wchar_t last = value[static_cast<int>(cut) - 1];
    if (last >= 0xD800 && last <= 0xDBFF) --cut;  // never split a surrogate pair
    return FromTag(value.substr(0, cut));
}

// TagLib rewrites the header of a WMA file but not the file size it states;
// readers that find that size far from the real one stop trusting the stated
// duration and guess it from the bitrate. Sets it to the real size.
void updateAsfFileSize(TagLib::IOStream &stream) {
    static const unsigned char kFileProperties[16] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                                      0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
    constexpr long kHeaderObject = 30;  // GUID, size, object count, two reserved bytes
    constexpr long kObjectHead = 24;    // GUID and size
    constexpr long kFileSizeAt = 40;    // within the file properties: after its head and the file's GUID
    stream.seek(0);
    const TagLib::ByteVector header = stream.readBlock(kHeaderObject);
    if (header.size() < kHeaderObject) return;
    const long long headerSize = header.toLongLong(16, false);
    const unsigned count = header.toUInt(24, false);
    long long at = kHeaderObject;
    for (unsigned i = 0; i < count && at + kObjectHead <= headerSize; ++i) {
        stream.seek(static_cast<long>(at));
        const TagLib::ByteVector object = stream.readBlock(kObjectHead);
        const long long size = object.size() == kObjectHead ? object.toLongLong(16, false) : 0;
        if (size < kObjectHead) return;
        if (std::equal(kFileProperties, kFileProperties + 16, object.data(),
                       [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); })) {
            if (size < kFileSizeAt + 8) return;
            stream.seek(static_cast<long>(at + kFileSizeAt));
            stream.writeBlock(TagLib::ByteVector::fromLongLong(stream.length(), false));
            return;
        }
        at += size;
    }
}

class AsfFamily final : public TagFamily {
public:
    bool handlesExtension(const std::string &ext) const override { return ext == ".wma" || ext == ".asf"; }
    bool handlesContent(TagLib::IOStream &stream) const override { return TagLib::ASF::File::isSupported(&stream); }
    TagLib::FileRef open(TagLib::IOStream &stream, const std::string &, bool readProperties) const override {
        return TagLib::FileRef(new TagLib::ASF::File(&stream, readProperties));
    }

    TagValues read(TagLib::File &file, const std::string &path) const override {
        TagValues values = TagFamily::read(file, path);
        values.year = asfYear(*static_cast<TagLib::ASF::File &>(file).tag());
        return values;
    }
    StoredPicture readPicture(TagLib::File &file, std::size_t limit) const override {
        CoverChooser chooser(limit);
        if (const TagLib::ASF::Tag *tag = static_cast<TagLib::ASF::File &>(file).tag()) {
            for (const TagLib::ASF::Attribute &attribute : tag->attribute("WM/Picture")) {
                const TagLib::ASF::Picture picture = attribute.toPicture();
                if (picture.isValid())
                    chooser.offer(picture.picture(), picture.mimeType(),
                                  picture.type() == TagLib::ASF::Picture::FrontCover);
            }
        }
        return chooser.result();
    }

    Totals totals() const override { return Totals::DiscWithNumber; }

    // TagLib stores a WMA year or track of 0 and empty text as attributes of their
    // own; like every other format, a WMA file leaves out what it does not have.
    void write(TagLib::File &, const std::vector<TagLib::Tag *> &tags, const TagValues &values,
               const TagLib::String &genre) const override {
        auto *tag = static_cast<TagLib::ASF::Tag *>(tags[0]);
        TagValues fitted = values;
        for (std::string *field : {&fitted.title, &fitted.artist, &fitted.comments}) *field = fitWmaField(*field);
        WriteFields(tag, fitted, genre);
        // Spellings of the year that the reader also takes must not outlive it.
        for (const auto &[key, list] : TagLib::ASF::AttributeListMap(tag->attributeListMap())) {
            if (key.upper() == "DATE" || key.upper() == "YEAR") tag->removeItem(key);
        }
        if (values.year <= 0) tag->removeItem("WM/Year");
        if (values.track <= 0) tag->removeItem("WM/TrackNumber");
        if (values.album.empty()) tag->removeItem("WM/AlbumTitle");
        if (genre.isEmpty()) tag->removeItem("WM/Genre");
    }
    std::optional<StoredPicture> writePicture(TagLib::File &file, const StoredPicture &picture) const override {
        TagLib::ASF::Tag *tag = static_cast<TagLib::ASF::File &>(file).tag();
        if (!tag) return std::nullopt;
        tag->removeItem("WM/Picture");
        if (picture.empty()) return StoredPicture{};
        TagLib::ASF::Picture value;
        value.setType(TagLib::ASF::Picture::FrontCover);
        value.setMimeType(TagLib::String(picture.mimeType, TagLib::String::UTF8));
        value.setPicture(BytesOf(picture));
        tag->setAttribute("WM/Picture", TagLib::ASF::Attribute(value));
        return picture;
    }
    void afterSave(TagLib::IOStream &stream) const override { updateAsfFileSize(stream); }
};

const TagFamilyRegistration<AsfFamily> registration(200);

}  // namespace
}  // namespace sonvera
