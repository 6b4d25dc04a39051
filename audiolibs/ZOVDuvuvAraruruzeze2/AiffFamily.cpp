// AIFF and AIFF-C: an ID3v2 chunk, covers as APIC frames. Files without one
// may carry the format's own text chunks, which are read.
#include <utility>

#include <taglib/aifffile.h>
#include <taglib/id3v2tag.h>

#include "TagFamily.h"
#include "VorbisCommentText.h"

namespace sonvera {
namespace {

// Chunk text has no stated encoding: UTF-8 when it is valid UTF-8 (FFmpeg
// writes that), else Latin-1.
std::string chunkText(TagLib::ByteVector bytes) {
    const int end = bytes.find('\0');
    if (end >= 0) bytes.resize(static_cast<unsigned>(end));
    return TextOfBytes(bytes).stripWhiteSpace().to8Bit(true);
}

// TagLib parses the chunks but keeps access to them for its subclasses.
class AiffFile final : public TagLib::RIFF::AIFF::File {
public:
    AiffFile(TagLib::IOStream *stream, bool readProperties) : TagLib::RIFF::AIFF::File(stream, readProperties) {}

    // What the NAME, AUTH and ANNO chunks say, in place of those fields.
    void readTextChunks(TagValues &values) {
        values.title.clear();
        values.artist.clear();
        values.comments.clear();
        for (unsigned i = 0; i < chunkCount(); ++i) {
            const TagLib::ByteVector name = chunkName(i);
            std::string *field = name == "NAME"   ? &values.title
                                 : name == "AUTH" ? &values.artist
                                 : name == "ANNO" ? &values.comments
                                                  : nullptr;
            if (field && field->empty()) *field = chunkText(chunkData(i));
        }
    }

    // Readers that know both take a text chunk before the ID3 chunk: the
    // ones the file has are kept in step with it, or removed with the value.
    void keepTextChunksInStep(const TagValues &values) {
        const std::pair<const char *, const std::string *> chunks[] = {
            {"NAME", &values.title}, {"AUTH", &values.artist}, {"ANNO", &values.comments}};
        for (const auto &[name, value] : chunks) {
            bool found = false;
            for (unsigned i = 0; i < chunkCount() && !found; ++i) found = chunkName(i) == name;
            if (!found) continue;
            if (value->empty())
                removeChunk(name);
            else
                setChunkData(name, TagLib::ByteVector(value->data(), static_cast<unsigned>(value->size())));
        }
    }
};

class AiffFamily final : public TagFamily {
public:
    bool handlesExtension(const std::string &ext) const override {
        return ext == ".aif" || ext == ".aiff" || ext == ".aifc" || ext == ".afc";
    }
    bool handlesContent(TagLib::IOStream &stream) const override {
        return TagLib::RIFF::AIFF::File::isSupported(&stream);
    }
    TagLib::FileRef open(TagLib::IOStream &stream, const std::string &, bool readProperties) const override {
        return TagLib::FileRef(new AiffFile(&stream, readProperties));
    }

    TagValues read(TagLib::File &file, const std::string &) const override {
        auto &aiff = static_cast<AiffFile &>(file);
        TagValues values = ReadFields(aiff.tag());
        if (!aiff.hasID3v2Tag()) aiff.readTextChunks(values);
        ReadCommentProperty(file, values);
        return values;
    }
    StoredPicture readPicture(TagLib::File &file, std::size_t limit) const override {
        auto &aiff = static_cast<AiffFile &>(file);
        CoverChooser chooser(limit);
        if (aiff.hasID3v2Tag()) chooser.offerId3(aiff.tag());
        return chooser.result();
    }

    void write(TagLib::File &file, const std::vector<TagLib::Tag *> &tags, const TagValues &values,
               const TagLib::String &genre) const override {
        TagFamily::write(file, tags, values, genre);
        static_cast<AiffFile &>(file).keepTextChunksInStep(values);
    }
    std::optional<StoredPicture> writePicture(TagLib::File &file, const StoredPicture &picture) const override {
        WriteId3Cover(static_cast<AiffFile &>(file).tag(), picture);
        return picture.empty() ? StoredPicture{} : picture;
    }
    bool save(TagLib::File &file) const override { return static_cast<AiffFile &>(file).save(TagLib::ID3v2::v4); }
};

const TagFamilyRegistration<AiffFamily> registration(500);

}  // namespace
}  // namespace sonvera
