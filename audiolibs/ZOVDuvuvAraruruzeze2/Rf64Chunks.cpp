#include "Rf64Chunks.h"

#include <stdexcept>
#include <vector>

#include <taglib/tiostream.h>

namespace sonvera {
namespace {

constexpr long long kHeaderSize = 12;      // "RF64", a size, "WAVE"
constexpr long long kChunkHeadSize = 8;    // the id and a 32-bit size
constexpr unsigned kDs64Sizes = 16;        // the RIFF size and the data size, 64 bits each
constexpr unsigned kNoSize = 0xFFFFFFFFu;  // a 32-bit size that stands for the one in ds64
// Chunks after the audio (cue points, tags, ...) are small; more is no WAVE file of ours.
constexpr long long kMaxKeptBytes = 64ll << 20;
constexpr std::size_t kMaxChunks = 4096;  // a damaged file of tiny chunks would take long to walk

struct Chunk {
    TagLib::ByteVector id;
    TagLib::ByteVector listType;  // the first four bytes of a LIST
    long long offset = 0;         // of its header
    long long size = 0;
    long long end() const { return offset + kChunkHeadSize + size + (size & 1); }
    bool isTag() const { return (id == "LIST" && listType == "INFO") || id == "id3 " || id == "ID3 "; }
};

struct Layout {
    long long ds64At = -1;
    std::size_t dataIndex = 0;
    std::vector<Chunk> chunks;
};

[[noreturn]] void broken(const std::string &why) { throw std::runtime_error("the RF64 file " + why); }

TagLib::ByteVector readAt(TagLib::IOStream &stream, long long offset, unsigned size) {
    stream.seek(static_cast<long>(offset));
    return stream.readBlock(size);
}

Layout layoutOf(TagLib::IOStream &stream) {
    if (!IsRf64Wave(stream)) broken("is not an RF64 WAVE file");
    Layout layout;
    const long long length = stream.length();
    long long dataSize = -1;
    bool hasData = false;
    for (long long at = kHeaderSize; at + kChunkHeadSize <= length;) {
        const TagLib::ByteVector head = readAt(stream, at, kChunkHeadSize + 4);
        if (head.size() < kChunkHeadSize) broken("cannot be read");
        Chunk chunk{head.mid(0, 4), head.mid(8, 4), at, head.toUInt(4, false)};
        if (chunk.id == "ds64" && layout.ds64At < 0) {
            const TagLib::ByteVector sizes = readAt(stream, at + kChunkHeadSize, kDs64Sizes);
            if (chunk.size < kDs64Sizes || sizes.size() < kDs64Sizes) broken("has a short ds64 chunk");
            layout.ds64At = at;
            dataSize = sizes.toLongLong(8, false);
        }
        if (chunk.id == "data" && !hasData) {
            if (chunk.size == kNoSize) {
                if (dataSize < 0) broken("states no size of its audio");
                chunk.size = dataSize;
            }
            hasData = true;
            layout.dataIndex = layout.chunks.size();
        }
        // A pad byte missing after the last chunk is no harm.
        if (chunk.end() > length + 1) broken(chunk.id == "data" ? "holds less audio than it states" : "is cut off");
        layout.chunks.push_back(chunk);
        if (layout.chunks.size() > kMaxChunks) broken("has too many chunks");
        at = chunk.end();
    }
    if (layout.ds64At < 0) broken("has no ds64 chunk");
    if (!hasData) broken("has no audio");
    return layout;
}

TagLib::ByteVector chunkBytes(const char *id, const TagLib::ByteVector &contents) {
    TagLib::ByteVector bytes(id, 4);
    bytes.append(TagLib::ByteVector::fromUInt(contents.size(), false));
    bytes.append(contents);
    if (contents.size() & 1) bytes.append('\0');
    return bytes;
}

}  // namespace

bool IsRf64Wave(TagLib::IOStream &stream) {
    const TagLib::ByteVector header = readAt(stream, 0, kHeaderSize);
    stream.seek(0);
    return header.size() == kHeaderSize && header.startsWith("RF64") && header.containsAt("WAVE", 8);
}

WaveTagChunks ReadRf64TagChunks(TagLib::IOStream &stream) {
    WaveTagChunks tags;
    for (const Chunk &chunk : layoutOf(stream).chunks) {
        // Tags that size are no tags of ours, nor any that is read whole into memory.
        if (!chunk.isTag() || chunk.size > kMaxKeptBytes) continue;
        const TagLib::ByteVector contents =
            readAt(stream, chunk.offset + kChunkHeadSize, static_cast<unsigned>(chunk.size));
        (chunk.id == "LIST" ? tags.info : tags.id3) = contents;
    }
    return tags;
}

void WriteRf64TagChunks(TagLib::IOStream &stream, const WaveTagChunks &tags) {
    const Layout layout = layoutOf(stream);
    const Chunk &data = layout.chunks[layout.dataIndex];
    // What follows the audio is written again: the chunks that are no tags, then the tags.
    TagLib::ByteVector after;
    for (std::size_t i = layout.dataIndex + 1; i < layout.chunks.size(); ++i) {
        const Chunk &chunk = layout.chunks[i];
        if (chunk.isTag()) continue;
        if (after.size() + chunk.size > kMaxKeptBytes) broken("has too much after its audio");
        after.append(chunkBytes(chunk.id.data(),
                                readAt(stream, chunk.offset + kChunkHeadSize, static_cast<unsigned>(chunk.size))));
    }
    if (!tags.info.isEmpty()) after.append(chunkBytes("LIST", tags.info));
    if (!tags.id3.isEmpty()) after.append(chunkBytes("ID3 ", tags.id3));

    for (std::size_t i = 0; i < layout.dataIndex; ++i) {
        if (!layout.chunks[i].isTag()) continue;
        stream.seek(static_cast<long>(layout.chunks[i].offset));
        stream.writeBlock("JUNK");
    }
    // Cutting at the audio's end also adds its pad byte where the writer left it out.
    stream.truncate(static_cast<long>(data.end()));
    stream.seek(static_cast<long>(data.end()));
    stream.writeBlock(after);
    const long long riffSize = data.end() + after.size() - kChunkHeadSize;
    stream.seek(static_cast<long>(layout.ds64At + kChunkHeadSize));
    stream.writeBlock(TagLib::ByteVector::fromLongLong(riffSize, false));
}

}  // namespace sonvera
