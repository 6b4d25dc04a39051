#include "TagsImpl.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/fileref.h>
#include <taglib/id3v1genres.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>

#include "components/ComponentRegistry.h"

namespace sonvera {
namespace {

TagLib::String toTag(const std::string &text) { return TagLib::String(text, TagLib::String::UTF8); }
std::string fromTag(const TagLib::String &text) { return text.isEmpty() ? std::string() : text.to8Bit(true); }

std::string lowerExtension(const std::string &path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

[[noreturn]] void fail(HRESULT result, const std::string &reason) {
    throw ComponentError(result, DuvuvAraruruzeze2::interfaceName(), reason);
}

void checkReadable(const std::string &path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        fail(hr::E_FILE_NOT_FOUND_, "Cannot open \"" + path + "\": the file does not exist");
    if (std::filesystem::is_directory(status)) fail(hr::E_INVALIDARG_, "Cannot open \"" + path + "\": it is a folder");
    // A pipe or a device would block the open or never end.
    if (!std::filesystem::is_regular_file(status))
        fail(hr::E_INVALIDARG_, "Cannot open \"" + path + "\": it is not a regular file");
}

// Maps a genre name to its index in the standard list, -1 when it is not there.
std::int16_t genreIndexOf(const TagLib::String &name) {
    if (name.isEmpty()) return -1;
    const int index = TagLib::ID3v1::genreIndex(name);
    if (index >= 0 && index < DuvuvAraruruzeze2::kGenreCount) return static_cast<std::int16_t>(index);
    // Some writers store the number itself, "(17)" or "17".
    std::string text = name.to8Bit(true);
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '(' || c == ')'; }), text.end());
    if (!text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }) &&
        text.size() < 4) {
        const int number = std::stoi(text);
        if (number < DuvuvAraruruzeze2::kGenreCount) return static_cast<std::int16_t>(number);
    }
    return -1;
}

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

}  // namespace

IUnknown *TagsImpl::QueryInterface(const Guid &iid) {
    if (iid == iid::DuvuvAraruruzeze2 || iid == iid::Unknown) {
        AddRef();
        return this;
    }
    return nullptr;
}

void TagsImpl::readFrom(const TagLib::Tag *tag) {
    values_ = {};
    if (!tag) return;
    values_.title = fromTag(tag->title());
    values_.album = fromTag(tag->album());
    values_.artist = fromTag(tag->artist());
    values_.comments = fromTag(tag->comment());
    values_.genre = genreIndexOf(tag->genre());
    values_.year = static_cast<std::int32_t>(tag->year());
    values_.track = static_cast<std::int16_t>(tag->track());
}

void TagsImpl::Open(const std::string &path) {
    checkReadable(path);
    const std::string ext = lowerExtension(path);
    if (ext == ".avi") {
        // AVI files carry no tags that the job list uses.
        values_ = {};
        return;
    }
    if (ext == ".wav") {
        TagLib::RIFF::WAV::File file(path.c_str(), false);
        if (!file.isValid()) fail(hr::E_FAIL_, "Cannot read the tags of \"" + path + "\"");
        // ID3v2 holds everything INFO does and more; prefer it when present.
        if (file.hasID3v2Tag() && !file.ID3v2Tag()->isEmpty())
            readFrom(file.ID3v2Tag());
        else
            readFrom(file.InfoTag());
        return;
    }
    TagLib::FileRef file(path.c_str(), false);
    if (file.isNull() || !file.file()->isValid()) fail(hr::E_FAIL_, "Cannot read the tags of \"" + path + "\"");
    readFrom(file.tag());
    if (const auto *asf = dynamic_cast<TagLib::ASF::File *>(file.file())) values_.year = asfYear(*asf->tag());
    if (values_.comments.empty()) {
        // Some taggers keep the comment in a user text frame named "comment".
        const TagLib::PropertyMap properties = file.file()->properties();
        const auto comment = properties.find("COMMENT");
        if (comment != properties.end() && !comment->second.isEmpty())
            values_.comments = fromTag(comment->second.front());
    }
}

namespace {

void writeCommon(TagLib::Tag *tag, const TagsImpl::Values &v, const TagLib::String &genreName) {
    tag->setTitle(toTag(v.title));
    tag->setAlbum(toTag(v.album));
    tag->setArtist(toTag(v.artist));
    tag->setComment(toTag(v.comments));
    tag->setGenre(genreName);
    tag->setYear(v.year > 0 ? static_cast<unsigned>(v.year) : 0);
    tag->setTrack(v.track > 0 ? static_cast<unsigned>(v.track) : 0);
}

// Readers that show ID3v1 beside ID3v2 list its comment as a second comment
// frame ("ID3v1 Comment"), so the comment goes into ID3v2 only.
void writeId3v1(TagLib::Tag *tag, const TagsImpl::Values &v, const TagLib::String &genreName) {
    writeCommon(tag, v, genreName);
    tag->setComment(TagLib::String());
}

// TagLib stores a WMA year or track of 0 and empty text as attributes of their
// own; like every other format, a WMA file leaves out what it does not have.
void writeAsf(TagLib::ASF::Tag *tag, const TagsImpl::Values &v, const TagLib::String &genreName) {
    writeCommon(tag, v, genreName);
    // Spellings of the year that the reader also takes must not outlive it.
    for (const auto &[key, values] : TagLib::ASF::AttributeListMap(tag->attributeListMap())) {
        if (key.upper() == "DATE" || key.upper() == "YEAR") tag->removeItem(key);
    }
    if (v.year <= 0) tag->removeItem("WM/Year");
    if (v.track <= 0) tag->removeItem("WM/TrackNumber");
    if (v.album.empty()) tag->removeItem("WM/AlbumTitle");
    if (genreName.isEmpty()) tag->removeItem("WM/Genre");
}

// The WMA header stores title, artist and comment with a 16-bit byte count,
// so longer UTF-16 text would wrap the count and garble the header: keep
// the longest whole-character start that fits.
std::string fitWmaField(const std::string &text) {
    constexpr unsigned kMaxUnits = 32766;  // 65535 bytes less the terminator, in UTF-16 units
    const TagLib::String value = toTag(text);
    if (value.size() <= kMaxUnits) return text;
    unsigned cut = kMaxUnits;
    const wchar_t last = value[static_cast<int>(cut) - 1];
    if (last >= 0xD800 && last <= 0xDBFF) --cut;  // never split a surrogate pair
    return fromTag(value.substr(0, cut));
}

}  // namespace

void TagsImpl::SaveTo(const std::string &path) {
    checkReadable(path);
    const std::string ext = lowerExtension(path);
    const TagLib::String genre =
        values_.genre >= 0 && values_.genre < kGenreCount ? TagLib::ID3v1::genre(values_.genre) : TagLib::String();
    bool saved = false;
    if (ext == ".mp3" || ext == ".mp2" || ext == ".mp1") {
        TagLib::MPEG::File file(path.c_str(), false);
        if (file.isValid() && !file.readOnly()) {
            writeCommon(file.ID3v2Tag(true), values_, genre);
            writeId3v1(file.ID3v1Tag(true), values_, genre);
            // Copying between the two tags would put the comment back into ID3v1.
            saved = file.save(TagLib::MPEG::File::ID3v1 | TagLib::MPEG::File::ID3v2, TagLib::File::StripNone,
                              TagLib::ID3v2::v4, TagLib::File::DoNotDuplicate);
        }
    } else if (ext == ".wav") {
        TagLib::RIFF::WAV::File file(path.c_str(), false);
        if (file.isValid() && !file.readOnly()) {
            writeCommon(file.InfoTag(), values_, genre);
            writeCommon(file.ID3v2Tag(), values_, genre);
            saved = file.save(TagLib::RIFF::WAV::File::AllTags, TagLib::File::StripNone, TagLib::ID3v2::v4);
        }
    } else if (ext == ".wma" || ext == ".asf") {
        TagLib::ASF::File file(path.c_str(), false);
        if (file.isValid() && !file.readOnly()) {
            Values fitted = values_;
            for (std::string *field : {&fitted.title, &fitted.artist, &fitted.comments}) *field = fitWmaField(*field);
            writeAsf(file.tag(), fitted, genre);
            saved = file.save();
        }
    } else if (ext == ".ogg") {
        TagLib::Ogg::Vorbis::File file(path.c_str(), false);
        if (file.isValid() && !file.readOnly()) {
            writeCommon(file.tag(), values_, genre);
            saved = file.save();
        }
    } else {
        TagLib::FileRef file(path.c_str(), false);
        if (!file.isNull() && file.file()->isValid() && !file.file()->readOnly() && file.tag()) {
            writeCommon(file.tag(), values_, genre);
            saved = file.save();
        }
    }
    if (!saved) fail(hr::E_FAIL_, "Cannot write the tags of \"" + path + "\"");
}

std::string TagsImpl::GetGenreName(int index) {
    if (index < 0 || index >= kGenreCount) fail(hr::E_INVALIDARG_, "no genre " + std::to_string(index));
    return fromTag(TagLib::ID3v1::genre(index));
}

}  // namespace sonvera

SONVERA_EXPORT int DllRegisterServer() {
    using namespace sonvera;
    // Text in any script goes into ID3v2 as UTF-8.
    TagLib::ID3v2::FrameFactory::instance()->setDefaultTextEncoding(TagLib::String::UTF8);
    ComponentRegistry::instance().Register(clsid::DuvuvAraruruzeze2,
                                           [] { return static_cast<IUnknown *>(new TagsImpl); });
    return 0;
}
