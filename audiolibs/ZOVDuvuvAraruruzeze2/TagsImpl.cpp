/*
 * The tag component. Open reads one file's fields, cover and other text fields into memory, and
 * SaveTo writes them into a file. Each picks the RF64 path first; otherwise it uses the tag family
 * the extension names, or the one the content shows. SaveTo writes inside a scope whose stream is
 * finished and closed. It then reopens the file read-only and requires that the audio still reads
 * and that the first tag's fields and the picture come back as written.
 */
#include "TagsImpl.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include <taglib/audioproperties.h>
#include <taglib/id3v1genres.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/tag.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>

#include "CheckedFileStream.h"
#include "Rf64Chunks.h"
#include "Rf64Tags.h"
#include "TagFamily.h"
#include "components/ComponentRegistry.h"

namespace sonvera {
namespace {

// Every failure leaves as a ComponentError carrying the HRESULT and the interface name.
[[noreturn]] void fail(HRESULT result, const std::string &reason) {
    throw ComponentError(result, DuvuvAraruruzeze2::interfaceName(), reason);
}

void checkReadable(const std::string &path) {
    std::error_code ec;
    // The error_code overload keeps a missing or unreachable path from throwing, so it is reported
    // as file not found.
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        fail(hr::E_FILE_NOT_FOUND_, "Cannot open \"" + path + "\": the file does not exist");
    if (std::filesystem::is_directory(status)) fail(hr::E_INVALIDARG_, "Cannot open \"" + path + "\": it is a folder");
    // A pipe or a device would block the open or never end.
    if (!std::filesystem::is_regular_file(status))
        fail(hr::E_INVALIDARG_, "Cannot open \"" + path + "\": it is not a regular file");
}

// The fields of a tag as TagLib holds them, to compare what was written with what reads back.
struct TagFields {
    // The fields are compared as TagLib holds them, before any UTF-8 conversion.
    TagLib::String title, album, artist, comment, genre;
    unsigned year = 0, track = 0;
    bool operator==(const TagFields &) const = default;
};

TagFields fieldsOf(const TagLib::Tag *tag) {
    if (!tag) return {};
    return {tag->title(), tag->album(), tag->artist(), tag->comment(), tag->genre(), tag->year(), tag->track()};
}

std::string readFailure(const std::string &path) { return "Cannot read the tags of \"" + path + "\""; }
std::string saveFailure(const std::string &path) { return "Cannot write the tags of \"" + path + "\""; }
// The error is taken as an errno-style code of the generic category.
std::string systemReason(const std::string &path, int error) {
    return saveFailure(path) + ": " + std::generic_category().message(error);
}

}  // namespace

IUnknown *TagsImpl::QueryInterface(const Guid &iid) {
    IUnknown *result = nullptr;
    // The Unknown query resolves through the DuvuvAraruruzeze2 base, so it always yields the same
    // pointer. The reference is added only when an interface is found.
    if (iid == iid::DuvuvAraruruzeze2 || iid == iid::Unknown)
        result = static_cast<DuvuvAraruruzeze2 *>(this);
    else if (iid == iid::CoverPicture)
        result = static_cast<CoverPicture *>(this);
    else if (iid == iid::TagProperties)
        result = static_cast<TagProperties *>(this);
    if (result) AddRef();
    return result;
}

void TagsImpl::SetPicture(std::shared_ptr<const std::string> bytes, const std::string &mimeType) {
    // A null, empty or oversized picture clears the current one instead of leaving it in place.
    if (!bytes || bytes->empty() || bytes->size() > kMaxBytes) return ClearPicture();
    const std::string sniffed = SniffedImageType(*bytes);
    // A type sniffed from the bytes wins over the caller's MIME type.
    picture_ = {std::move(bytes), sniffed.empty() ? mimeType : sniffed};
}

void TagsImpl::Open(const std::string &path) {
    // Both are cleared before any check, so a failed Open keeps neither from the previous file.
    picture_ = {};
    others_ = {};
    checkReadable(path);
    const std::string ext = LowerExtension(path);
    if (ext == ".avi") {
        // AVI files carry no tags that the job list uses.
        values_ = {};
        return;
    }
    // The true argument opens the file read-only.
    TagLib::FileStream stream(path.c_str(), true);
    if (!stream.isOpen()) fail(hr::E_FAIL_, readFailure(path));
    if (IsRf64Wave(stream)) {
        try {
            Rf64Read read = ReadRf64Tags(stream, kMaxBytes);
            values_ = std::move(read.values);
            picture_ = std::move(read.picture);
        } catch (const Rf64TagError &e) {
            fail(hr::E_FAIL_, readFailure(path) + ": " + e.what());
        }
        return;
    }
    // A file whose name says one type and whose content is another is read as the content's.
    const TagFamily *family = TagFamilyByExtension(ext);
    TagLib::FileRef file;
    // A family that fails to open the file by its extension falls back to the one its content
    // shows. That family is opened with an empty extension, as TagFamily::open expects.
    if (family) file = family->open(stream, ext, false);
    if (file.isNull()) {
        family = &TagFamilyByContent(stream);
        file = family->open(stream, std::string(), false);
    }
    if (file.isNull()) fail(hr::E_FAIL_, readFailure(path));
    values_ = family->read(*file.file(), path);
    picture_ = family->readPicture(*file.file(), kMaxBytes);
    TagLib::PropertyMap properties = family->properties(*file.file());
    // Loudness items from the tag join the properties before the other fields are taken from them.
    if (TagLib::Tag *tag = file.tag()) ReadLoudnessItems(*tag, properties);
    others_ = OtherFieldsOf(properties);
}

void TagsImpl::SaveTo(const std::string &path) {
    checkReadable(path);
    const std::string failure = saveFailure(path);
    // A genre outside the standard list is saved as no genre.
    const TagLib::String genre =
        values_.genre >= 0 && values_.genre < kGenreCount ? TagLib::ID3v1::genre(values_.genre) : TagLib::String();
    std::string ext = LowerExtension(path);  // cleared when the content tells the family

    TagFields written;
    std::optional<StoredPicture> pictureWritten;
    const TagFamily *family = nullptr;
    {
        // This scope closes the write stream before the file is read back.
        CheckedFileStream stream(path, CheckedFileStream::Mode::ReadWrite);
        if (stream.error()) fail(hr::E_FAIL_, systemReason(path, stream.error()));
        if (IsRf64Wave(stream)) {
            try {
                // SaveRf64Tags finishes and checks the save itself, so the family checks below are
                // skipped.
                SaveRf64Tags(path, stream, values_, genre);
            } catch (const Rf64TagError &e) {
                fail(hr::E_FAIL_, failure + ": " + e.what());
            }
            return;
        }
        // A name without a known extension (a temporary one) is told by the content.
        family = TagFamilyByExtension(ext);
        if (!family) {
            family = &TagFamilyByContent(stream);
            // The extension is cleared so that the reread opens the file the same way.
            ext.clear();
        }
        bool saved = false;
        {
            TagLib::FileRef file = family->open(stream, ext, false);
            if (file.isNull() || file.file()->readOnly()) fail(hr::E_FAIL_, failure);
            const std::vector<TagLib::Tag *> tags = family->tags(*file.file(), true);
            if (tags.empty() || !tags[0]) fail(hr::E_FAIL_, failure);
            family->write(*file.file(), tags, values_, genre);
            // Only the first tag holds every field; ID3v1 and RIFF INFO keep the seven.
            if (!others_.empty()) WriteOtherFields(*tags[0], others_, family->totals());
            pictureWritten = family->writePicture(*file.file(), picture_);
            // Captured after every write and before save, for comparison with the reread.
            written = fieldsOf(tags[0]);
            saved = family->save(*file.file());
        }
        if (saved) family->afterSave(stream);
        // TagLib reports a short write as success; the stream knows better.
        if (stream.finish()) fail(hr::E_FAIL_, systemReason(path, stream.error()));
        if (!saved) fail(hr::E_FAIL_, failure);
    }

    // The saved file must still be a whole file of its type that holds those tags.
    CheckedFileStream stream(path, CheckedFileStream::Mode::Read);
    // Audio properties are read this time, so audibility can be judged.
    const TagLib::FileRef reread = family->open(stream, ext, true);
    const TagLib::AudioProperties *audio = reread.isNull() ? nullptr : reread.file()->audioProperties();
    if (stream.error() || !audio || !family->audible(*audio))
        fail(hr::E_FAIL_, failure + ": the saved file does not read back as a whole audio file");
    // With create false the first tag may be null, and fieldsOf then gives empty fields.
    const std::vector<TagLib::Tag *> found = family->tags(*reread.file(), false);
    if (found.empty() || fieldsOf(found[0]) != written)
        fail(hr::E_FAIL_, failure + ": they do not read back from the saved file");
    // A family that keeps no pictures returned nothing, and no picture check is made. Otherwise
    // only the bytes are compared, not the MIME type.
    if (pictureWritten) {
        const StoredPicture picture = family->readPicture(*reread.file(), kMaxBytes);
        const bool same = picture.empty() ? pictureWritten->empty()
                                          : !pictureWritten->empty() && *picture.bytes == *pictureWritten->bytes;
        if (!same) fail(hr::E_FAIL_, failure + ": the picture does not read back from the saved file");
    }
}

std::string TagsImpl::GetGenreName(int index) {
    if (index < 0 || index >= kGenreCount) fail(hr::E_INVALIDARG_, "no genre " + std::to_string(index));
    return FromTag(TagLib::ID3v1::genre(index));
}

}  // namespace sonvera

// Makes ID3v2 text frames default to UTF-8 for the whole process, then registers a factory for the
// component. The double cast reaches IUnknown through the DuvuvAraruruzeze2 base, the same path
// QueryInterface takes.
SONVERA_EXPORT int DllRegisterServer() {
    using namespace sonvera;
    // Text in any script goes into ID3v2 as UTF-8.
    TagLib::ID3v2::FrameFactory::instance()->setDefaultTextEncoding(TagLib::String::UTF8);
    ComponentRegistry::instance().Register(clsid::DuvuvAraruruzeze2, [] {
        return static_cast<IUnknown *>(static_cast<DuvuvAraruruzeze2 *>(new TagsImpl));
    });
    return 0;
}
