/*
 * Reads tag data that TagLib's common interface leaves out. An APE tag's "DATE" item is reached
 * through whichever of the three APE-carrying file types the file turns out to be. An AIFF file's
 * NAME, AUTH and ANNO chunks are read through a subclass that reopens the file by path, because
 * TagLib exposes its chunk list only to subclasses. Chunk text is cut at its first zero byte and
 * trimmed before use.
 */
#include "ContainerTags.h"

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/mpcfile.h>
#include <taglib/wavpackfile.h>

#include "VorbisCommentText.h"

namespace sonvera {
namespace {

// Tries each file type that can carry an APE tag; any other file yields null, which callers treat
// as "no tag".
TagLib::APE::Tag *apeTagOf(TagLib::File &file) {
    if (auto *wavPack = dynamic_cast<TagLib::WavPack::File *>(&file)) return wavPack->APETag();
    if (auto *monkeys = dynamic_cast<TagLib::APE::File *>(&file)) return monkeys->APETag();
    if (auto *musepack = dynamic_cast<TagLib::MPC::File *>(&file)) return musepack->APETag();
    return nullptr;
}

// Chunk text has no stated encoding: UTF-8 when it is valid UTF-8 (FFmpeg
// writes that), else Latin-1.
std::string chunkText(TagLib::ByteVector bytes) {
    // The bytes are taken by copy, so cutting them here leaves the caller's data alone; find gives
    // -1 when there is no zero byte, and then the whole chunk is used.
    const int end = bytes.find('\0');
    if (end >= 0) bytes.resize(static_cast<unsigned>(end));
    return TextOfBytes(bytes).stripWhiteSpace().to8Bit(true);
}

// TagLib parses the chunks but keeps access to them for its subclasses.
class AiffChunks : public TagLib::RIFF::AIFF::File {
public:
    // The false skips reading audio properties, since only the chunk list is needed.
    explicit AiffChunks(const std::string &path) : TagLib::RIFF::AIFF::File(path.c_str(), false) {}

    AiffTextChunks text() {
        AiffTextChunks result;
        if (!isValid()) return result;
        for (unsigned i = 0; i < chunkCount(); ++i) {
            const TagLib::ByteVector name = chunkName(i);
            std::string *field = name == "NAME" ? &result.title
                                 : name == "AUTH" ? &result.artist
                                 : name == "ANNO" ? &result.comment
                                                  : nullptr;
            // Only the first chunk of each kind counts: a later duplicate NAME chunk finds the
            // field already filled and is skipped.
            if (field && field->empty()) *field = chunkText(chunkData(i));
        }
        return result;
    }
};

}  // namespace

std::int32_t ApeTagDateYear(TagLib::File &file) {
    const TagLib::APE::Tag *tag = apeTagOf(file);
    if (!tag) return 0;
    const auto &items = tag->itemListMap();
    const auto date = items.find("DATE");
    // A missing "DATE" item gives 0, the same as a file with no APE tag.
    return date == items.end() ? 0 : date->second.toString().toInt();
}

AiffTextChunks ReadAiffTextChunks(const std::string &path) { return AiffChunks(path).text(); }

}  // namespace sonvera
