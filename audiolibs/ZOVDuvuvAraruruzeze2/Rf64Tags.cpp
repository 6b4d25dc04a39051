/*
 * Reads and writes the tags of RF64 files, leaving the chunk walking to Rf64Chunks and the parsing
 * of the tags to TagLib. Reading prefers the ID3v2 chunk whenever it holds any field, and only
 * then takes a cover; otherwise it reads the INFO list. Saving renders a new INFO list on top of
 * the old one and an ID3v2.4 tag, writes both after the audio, and closes the stream. It then
 * opens the file again by its path and requires both chunks to read back byte for byte as they
 * were rendered.
 */
#include "Rf64Tags.h"

#include <system_error>

#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>

#include "CheckedFileStream.h"
#include "Rf64Chunks.h"

namespace sonvera {
namespace {

// An INFO list, which keeps the fields that are not ours (the encoder's
// name), and an ID3v2 chunk.
WaveTagChunks renderWaveTags(const TagLib::ByteVector &oldInfo, const TagValues &values, const TagLib::String &genre) {
    TagLib::RIFF::Info::Tag info(oldInfo);
    WriteFields(&info, values, genre);
    TagLib::ID3v2::Tag id3;
    WriteFields(&id3, values, genre);
    // Only the ID3v2 chunk is emptied here when it holds no field, so WriteRf64TagChunks then
    // leaves it out of the file.
    return {info.render(), id3.isEmpty() ? TagLib::ByteVector() : id3.render(TagLib::ID3v2::v4)};
}

}  // namespace

Rf64Read ReadRf64Tags(TagLib::IOStream &stream, std::size_t limit) {
    WaveTagChunks chunks;
    try {
        chunks = ReadRf64TagChunks(stream);
    } catch (const std::runtime_error &e) {
        // Chunk errors are rethrown as Rf64TagError, the one type that callers catch.
        throw Rf64TagError(e.what());
    }
    // TagLib parses an ID3v2 tag only within a file: one made of the tag alone.
    TagLib::ByteVectorStream id3Bytes(chunks.id3);
    // The last argument asks TagLib not to read audio properties, since the stream holds nothing
    // but the tag.
    TagLib::MPEG::File id3(&id3Bytes, TagLib::ID3v2::FrameFactory::instance(), false);
    Rf64Read result;
    // A tag that parses but holds no field falls through to the INFO list, and the result then has
    // no picture.
    if (id3.hasID3v2Tag() && !id3.ID3v2Tag()->isEmpty()) {
        result.values = ReadFields(id3.ID3v2Tag());
        CoverChooser chooser(limit);
        chooser.offerId3(id3.ID3v2Tag());
        result.picture = chooser.result();
    } else {
        const TagLib::RIFF::Info::Tag info(chunks.info);
        result.values = ReadFields(&info);
    }
    return result;
}

void SaveRf64Tags(const std::string &path, CheckedFileStream &stream, const TagValues &values,
                  const TagLib::String &genre) {
    WaveTagChunks written;
    try {
        // The old INFO list is read first so that its items which are not fields survive the
        // re-render.
        written = renderWaveTags(ReadRf64TagChunks(stream).info, values, genre);
        WriteRf64TagChunks(stream, written);
    } catch (const std::runtime_error &e) {
        // When the stream itself has failed, this exception is dropped so that finish below
        // reports the system error instead.
        if (!stream.error()) throw Rf64TagError(e.what());
    }
    if (stream.finish()) throw Rf64TagError(std::generic_category().message(stream.error()));

    // A fresh stream on the path reads what reached the file, not what the write stream buffered.
    CheckedFileStream reread(path, CheckedFileStream::Mode::Read);
    WaveTagChunks found;
    try {
        found = ReadRf64TagChunks(reread);
    } catch (const std::runtime_error &) {
        throw Rf64TagError("the saved file does not read back as a whole audio file");
    }
    if (reread.error() || found.info != written.info || found.id3 != written.id3)
        throw Rf64TagError("they do not read back from the saved file");
}

}  // namespace sonvera
