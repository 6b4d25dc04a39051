#include "TagsImpl.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <taglib/aifffile.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1genres.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tag.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>

#include "CheckedFileStream.h"
#include "ContainerTags.h"
#include "Rf64Chunks.h"
#include "VorbisCommentText.h"
#include "components/ComponentRegistry.h"
#include "components/OutputFormats.h"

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
    IUnknown *result = nullptr;
    if (iid == iid::DuvuvAraruruzeze2 || iid == iid::Unknown)
        result = static_cast<DuvuvAraruruzeze2 *>(this);
    else if (iid == iid::CoverPicture)
        result = static_cast<CoverPicture *>(this);
    if (result) AddRef();
    return result;
}

void TagsImpl::SetPicture(std::shared_ptr<const std::string> bytes, const std::string &mimeType) {
    if (!bytes || bytes->empty() || bytes->size() > kMaxBytes) return ClearPicture();
    const std::string sniffed = SniffedImageType(*bytes);
    picture_ = {std::move(bytes), sniffed.empty() ? mimeType : sniffed};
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

// TagLib cannot open an RF64 file (a WAV over 4 GiB): its tag chunks are read
// here. Returns false when the file is no RF64 file.
bool TagsImpl::readRf64(const std::string &path) {
    CheckedFileStream stream(path, CheckedFileStream::Mode::Read);
    if (stream.error() || !IsRf64Wave(stream)) return false;
    WaveTagChunks chunks;
    try {
        chunks = ReadRf64TagChunks(stream);
    } catch (const std::runtime_error &e) {
        fail(hr::E_FAIL_, "Cannot read the tags of \"" + path + "\": " + e.what());
    }
    // TagLib parses an ID3v2 tag only within a file: one made of the tag alone.
    TagLib::ByteVectorStream id3Bytes(chunks.id3);
    TagLib::MPEG::File id3(&id3Bytes, TagLib::ID3v2::FrameFactory::instance(), false);
    if (id3.hasID3v2Tag() && !id3.ID3v2Tag()->isEmpty()) {
        readFrom(id3.ID3v2Tag());
        picture_ = ReadCoverArt(id3, kMaxBytes);
    } else {
        const TagLib::RIFF::Info::Tag info(chunks.info);
        readFrom(&info);
    }
    return true;
}

void TagsImpl::Open(const std::string &path) {
    picture_ = {};
    checkReadable(path);
    const std::string ext = lowerExtension(path);
    if (ext == ".avi") {
        // AVI files carry no tags that the job list uses.
        values_ = {};
        return;
    }
    if (ext == ".wav") {
        if (readRf64(path)) return;
        TagLib::RIFF::WAV::File file(path.c_str(), false);
        if (!file.isValid()) fail(hr::E_FAIL_, "Cannot read the tags of \"" + path + "\"");
        // ID3v2 holds everything INFO does and more; prefer it when present.
        if (file.hasID3v2Tag() && !file.ID3v2Tag()->isEmpty())
            readFrom(file.ID3v2Tag());
        else
            readFrom(file.InfoTag());
        picture_ = ReadCoverArt(file, kMaxBytes);
        return;
    }
    TagLib::FileRef file(path.c_str(), false);
    if (file.isNull() || !file.file()->isValid()) fail(hr::E_FAIL_, "Cannot read the tags of \"" + path + "\"");
    RestoreLatin1VorbisComments(*file.file(), path);
    readFrom(file.tag());
    picture_ = ReadCoverArt(*file.file(), kMaxBytes);
    if (const auto *asf = dynamic_cast<TagLib::ASF::File *>(file.file())) values_.year = asfYear(*asf->tag());
    if (values_.year == 0) values_.year = ApeTagDateYear(*file.file());
    if (auto *aiff = dynamic_cast<TagLib::RIFF::AIFF::File *>(file.file()); aiff && !aiff->hasID3v2Tag()) {
        const AiffTextChunks text = ReadAiffTextChunks(path);
        values_.title = text.title;
        values_.artist = text.artist;
        values_.comments = text.comment;
    }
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

enum class TagFormat { Mpeg, Wav, Asf, Vorbis, Flac, Opus, Mp4, Other };

// The file class TagLib reads and writes an output format's tags with.
TagFormat tagFormatOf(OutputFormat format) {
    switch (format) {
    case OutputFormat::Mp3:
    case OutputFormat::Mp2: return TagFormat::Mpeg;
    case OutputFormat::Wav: return TagFormat::Wav;
    case OutputFormat::Wma: return TagFormat::Asf;
    case OutputFormat::Ogg: return TagFormat::Vorbis;
    case OutputFormat::Flac: return TagFormat::Flac;
    case OutputFormat::Opus: return TagFormat::Opus;
    case OutputFormat::M4a: return TagFormat::Mp4;
    }
    return TagFormat::Other;
}

TagFormat formatOf(const std::string &path, TagLib::IOStream &stream) {
    const std::string ext = lowerExtension(path);
    if (const OutputFormatInfo *output = OutputFormatWithExtension(ext)) return tagFormatOf(output->format);
    // Sources that no output is written as.
    if (ext == ".mp1") return TagFormat::Mpeg;
    if (ext == ".asf") return TagFormat::Asf;
    // A name without a known extension (a temporary one) is told by the content;
    // MPEG last, as frame syncs turn up inside other files too.
    TagFormat format = TagFormat::Other;
    if (TagLib::RIFF::WAV::File::isSupported(&stream))
        format = TagFormat::Wav;
    else if (TagLib::ASF::File::isSupported(&stream))
        format = TagFormat::Asf;
    else if (TagLib::Ogg::Vorbis::File::isSupported(&stream))
        format = TagFormat::Vorbis;
    else if (TagLib::FLAC::File::isSupported(&stream))
        format = TagFormat::Flac;
    else if (TagLib::Ogg::Opus::File::isSupported(&stream))
        format = TagFormat::Opus;
    else if (TagLib::MP4::File::isSupported(&stream))
        format = TagFormat::Mp4;
    else if (TagLib::MPEG::File::isSupported(&stream))
        format = TagFormat::Mpeg;
    stream.seek(0);
    return format;
}

// One format's file on a stream, and the tags of it that are written.
struct TaggedFile {
    std::unique_ptr<TagLib::File> file;
    std::unique_ptr<TagLib::FileRef> ref;  // for other formats
    std::vector<TagLib::Tag *> tags;       // every tag written; the first ones are read back
    std::size_t checkedTags = 0;           // how many of them hold every field

    TaggedFile(TagFormat format, TagLib::IOStream &stream, bool readProperties, bool create) {
        switch (format) {
        case TagFormat::Mpeg: {
            auto *mpeg = new TagLib::MPEG::File(&stream, TagLib::ID3v2::FrameFactory::instance(), readProperties);
            file.reset(mpeg);
            if (!mpeg->isValid()) return;
            // ID3v1 cannot hold every field in full; only ID3v2 is read back.
            tags = {mpeg->ID3v2Tag(create), mpeg->ID3v1Tag(create)};
            checkedTags = 1;
            break;
        }
        case TagFormat::Wav: {
            auto *wav = new TagLib::RIFF::WAV::File(&stream, readProperties);
            file.reset(wav);
            if (!wav->isValid()) return;
            // The INFO list keeps only Latin-1; ID3v2 holds every field in full.
            tags = {wav->ID3v2Tag(), wav->InfoTag()};
            checkedTags = 1;
            break;
        }
        case TagFormat::Asf: file.reset(new TagLib::ASF::File(&stream, readProperties)); break;
        case TagFormat::Vorbis: file.reset(new TagLib::Ogg::Vorbis::File(&stream, readProperties)); break;
        case TagFormat::Opus: file.reset(new TagLib::Ogg::Opus::File(&stream, readProperties)); break;
        case TagFormat::Mp4: file.reset(new TagLib::MP4::File(&stream, readProperties)); break;
        case TagFormat::Flac: {
            auto *flac = new TagLib::FLAC::File(&stream, TagLib::ID3v2::FrameFactory::instance(), readProperties);
            file.reset(flac);
            if (!flac->isValid()) return;
            // Vorbis comments are what FLAC readers look at; ID3 in FLAC is a relic.
            tags = {flac->xiphComment(create)};
            checkedTags = 1;
            break;
        }
        case TagFormat::Other:
            ref = std::make_unique<TagLib::FileRef>(&stream, readProperties);
            if (ref->isNull()) return;
            break;
        }
        TagLib::File *f = get();
        if (tags.empty() && f && f->isValid() && f->tag()) {
            tags = {f->tag()};
            checkedTags = 1;
        }
    }

    TagLib::File *get() const { return ref ? ref->file() : file.get(); }
    bool valid() const { return get() && get()->isValid(); }

    bool save(TagFormat format) {
        switch (format) {
        case TagFormat::Mpeg:
            // Copying between the two tags would put the comment back into ID3v1.
            return static_cast<TagLib::MPEG::File *>(get())->save(TagLib::MPEG::File::ID3v1 | TagLib::MPEG::File::ID3v2,
                                                                  TagLib::File::StripNone, TagLib::ID3v2::v4,
                                                                  TagLib::File::DoNotDuplicate);
        case TagFormat::Wav:
            return static_cast<TagLib::RIFF::WAV::File *>(get())->save(TagLib::RIFF::WAV::File::AllTags,
                                                                       TagLib::File::StripNone, TagLib::ID3v2::v4);
        default: return get()->save();
        }
    }
};

// Writes the values into the tags of a file, each tag the way its format keeps them.
void writeTags(TagFormat format, const std::vector<TagLib::Tag *> &tags, const TagsImpl::Values &v,
               const TagLib::String &genre) {
    switch (format) {
    case TagFormat::Mpeg:
        writeCommon(tags[0], v, genre);
        if (tags.size() > 1 && tags[1]) writeId3v1(tags[1], v, genre);
        break;
    case TagFormat::Asf: writeAsf(static_cast<TagLib::ASF::Tag *>(tags[0]), v, genre); break;
    default:
        for (TagLib::Tag *tag : tags)
            if (tag) writeCommon(tag, v, genre);
    }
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

// The fields of a tag as TagLib holds them, to compare what was written with what reads back.
struct TagFields {
    TagLib::String title, album, artist, comment, genre;
    unsigned year = 0, track = 0;
    bool operator==(const TagFields &) const = default;
};

TagFields fieldsOf(const TagLib::Tag *tag) {
    if (!tag) return {};
    return {tag->title(), tag->album(), tag->artist(), tag->comment(), tag->genre(), tag->year(), tag->track()};
}

// The tags of an RF64 file as TagLib writes a RIFF file's: an INFO list,
// which keeps the fields that are not ours (the encoder's name), and an ID3v2 chunk.
WaveTagChunks renderWaveTags(const TagLib::ByteVector &oldInfo, const TagsImpl::Values &v,
                             const TagLib::String &genre) {
    TagLib::RIFF::Info::Tag info(oldInfo);
    writeCommon(&info, v, genre);
    TagLib::ID3v2::Tag id3;
    writeCommon(&id3, v, genre);
    return {info.render(), id3.isEmpty() ? TagLib::ByteVector() : id3.render(TagLib::ID3v2::v4)};
}

std::string saveFailure(const std::string &path) { return "Cannot write the tags of \"" + path + "\""; }
std::string systemReason(const std::string &path, int error) {
    return saveFailure(path) + ": " + std::generic_category().message(error);
}

// TagLib takes an RF64 file (a WAV over 4 GiB) for RIFF and writes chunks
// that break it: its tag chunks are written here instead.
void saveRf64Tags(const std::string &path, CheckedFileStream &stream, const TagsImpl::Values &v,
                  const TagLib::String &genre) {
    WaveTagChunks written;
    try {
        written = renderWaveTags(ReadRf64TagChunks(stream).info, v, genre);
        WriteRf64TagChunks(stream, written);
    } catch (const std::runtime_error &e) {
        if (!stream.error()) fail(hr::E_FAIL_, saveFailure(path) + ": " + e.what());
    }
    if (stream.finish()) fail(hr::E_FAIL_, systemReason(path, stream.error()));

    CheckedFileStream reread(path, CheckedFileStream::Mode::Read);
    WaveTagChunks found;
    try {
        found = ReadRf64TagChunks(reread);
    } catch (const std::runtime_error &) {
        fail(hr::E_FAIL_, saveFailure(path) + ": the saved file does not read back as a whole audio file");
    }
    if (reread.error() || found.info != written.info || found.id3 != written.id3)
        fail(hr::E_FAIL_, saveFailure(path) + ": they do not read back from the saved file");
}

}  // namespace

void TagsImpl::SaveTo(const std::string &path) {
    checkReadable(path);
    const std::string failure = saveFailure(path);
    const TagLib::String genre =
        values_.genre >= 0 && values_.genre < kGenreCount ? TagLib::ID3v1::genre(values_.genre) : TagLib::String();

    std::vector<TagFields> written;
    std::optional<StoredPicture> pictureWritten;
    TagFormat format;
    {
        CheckedFileStream stream(path, CheckedFileStream::Mode::ReadWrite);
        if (stream.error()) fail(hr::E_FAIL_, systemReason(path, stream.error()));
        if (IsRf64Wave(stream)) return saveRf64Tags(path, stream, values_, genre);
        format = formatOf(path, stream);
        bool saved = false;
        {
            TaggedFile file(format, stream, false, true);
            if (!file.valid() || file.get()->readOnly() || file.tags.empty() || !file.tags[0])
                fail(hr::E_FAIL_, failure);
            Values fitted = values_;
            if (format == TagFormat::Asf)
                for (std::string *field : {&fitted.title, &fitted.artist, &fitted.comments})
                    *field = fitWmaField(*field);
            writeTags(format, file.tags, fitted, genre);
            // WAV readers hardly look for pictures: a WAV file keeps none.
            if (format != TagFormat::Wav) pictureWritten = WriteCoverArt(*file.get(), picture_);
            for (std::size_t i = 0; i < file.checkedTags; ++i) written.push_back(fieldsOf(file.tags[i]));
            saved = file.save(format);
        }
        if (saved && format == TagFormat::Asf) updateAsfFileSize(stream);
        // TagLib reports a short write as success; the stream knows better.
        if (stream.finish()) fail(hr::E_FAIL_, systemReason(path, stream.error()));
        if (!saved) fail(hr::E_FAIL_, failure);
    }

    // The saved file must still be a whole file of its type that holds those tags.
    CheckedFileStream stream(path, CheckedFileStream::Mode::Read);
    TaggedFile reread(format, stream, true, false);
    const TagLib::AudioProperties *audio = reread.get() ? reread.get()->audioProperties() : nullptr;
    // An MP4 sample entry cannot state rates above 65535 Hz: MP4 files count by channels.
    const bool audible = audio && (format == TagFormat::Mp4 ? audio->channels() > 0 : audio->sampleRate() > 0);
    if (stream.error() || !reread.valid() || !audible)
        fail(hr::E_FAIL_, failure + ": the saved file does not read back as a whole audio file");
    for (std::size_t i = 0; i < written.size(); ++i)
        if (i >= reread.tags.size() || fieldsOf(reread.tags[i]) != written[i])
            fail(hr::E_FAIL_, failure + ": they do not read back from the saved file");
    if (pictureWritten) {
        const StoredPicture found = ReadCoverArt(*reread.get(), kMaxBytes);
        const bool same = found.empty() ? pictureWritten->empty()
                                        : !pictureWritten->empty() && *found.bytes == *pictureWritten->bytes;
        if (!same) fail(hr::E_FAIL_, failure + ": the picture does not read back from the saved file");
    }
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
    ComponentRegistry::instance().Register(clsid::DuvuvAraruruzeze2, [] {
        return static_cast<IUnknown *>(static_cast<DuvuvAraruruzeze2 *>(new TagsImpl));
    });
    return 0;
}
