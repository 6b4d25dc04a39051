/*
 * Rebuilds Vorbis comment values that TagLib dropped for not being valid UTF-8.
 * RestoreLatin1VorbisComments gets two things from commentOf: the raw comment block and the
 * XiphComment TagLib parsed. The block is cut from an Ogg header packet or, for native FLAC, read
 * from the file by flacCommentBlock. fieldsOf splits the block into uppercased keys and raw
 * values, and each key with any non-UTF-8 value then has all its values written back into that
 * comment through TextOfBytes. isUtf8 decides both which keys are redone and how each value is
 * decoded.
 */
#include "VorbisCommentText.h"

#include <fstream>
#include <set>
#include <utility>
#include <vector>

#include <taglib/flacfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/tbytevector.h>
#include <taglib/tstring.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

namespace sonvera {
namespace {

// Strict, as TagLib's decoder is: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isUtf8(const TagLib::ByteVector &bytes) {
    const auto byteAt = [&bytes](unsigned i) { return static_cast<unsigned char>(bytes[i]); };
    for (unsigned i = 0; i < bytes.size();) {
        const unsigned char lead = byteAt(i);
        unsigned follow = 0;
        unsigned long code = lead;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // 0xC0 and 0xC1 could only start overlong forms and are refused here, as are stray
        // continuation bytes and leads above 0xF4.
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        // Fails unless all follow bytes exist after the lead, so the loop never reads past the
        // end.
        if (bytes.size() - i <= follow) return false;
        for (unsigned k = 1; k <= follow; ++k) {
            if ((byteAt(i + k) & 0xC0) != 0x80) return false;
            code = (code << 6) | (byteAt(i + k) & 0x3F);
        }
        // The least code point each length may hold: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9 and
        // passes, while E0 80 80 gives 0, below 0x800, and fails.
        static constexpr unsigned long kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (code < kLeast[follow] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += follow + 1;
    }
    return true;
}

struct Field {
    TagLib::String key;
    TagLib::ByteVector value;
};

// The fields of a comment block: vendor, count, then each "KEY=value" after its length.
std::vector<Field> fieldsOf(const TagLib::ByteVector &block) {
    std::vector<Field> fields;
    unsigned at = 0;
    // Reads a little-endian 32-bit number at `at`; the size test comes first so that size() - 4
    // cannot wrap on a short block.
    const auto number = [&](unsigned &value) {
        if (block.size() < 4 || at > block.size() - 4) return false;
        value = block.toUInt(at, false);
        at += 4;
        return true;
    };
    unsigned length = 0, count = 0;
    if (!number(length) || length > block.size() - at) return fields;
    at += length;
    if (!number(count)) return fields;
    // Stops at the stated count, or sooner when a length can't be read or overruns the block,
    // keeping what was already parsed.
    for (unsigned i = 0; i < count && number(length) && length <= block.size() - at; ++i) {
        const TagLib::ByteVector entry = block.mid(at, length);
        at += length;
        const int separator = entry.find('=');
        // find gives -1 when there is no '=' and 0 for an empty key; both skip the entry.
        if (separator < 1) continue;
        const TagLib::ByteVector key = entry.mid(0, static_cast<unsigned>(separator));
        if (!isUtf8(key)) continue;
        fields.push_back(
            {TagLib::String(key, TagLib::String::UTF8).upper(), entry.mid(static_cast<unsigned>(separator) + 1)});
    }
    return fields;
}

bool startsWith(const TagLib::ByteVector &bytes, const char *head, unsigned size) {
    return bytes.startsWith(TagLib::ByteVector(head, size));
}

// A FLAC metadata block header: the last-block flag, the type, the 24-bit length.
constexpr int kCommentBlockType = 4;
constexpr int kLastBlockFlag = 0x80;

// The comment block of a FLAC file, after an ID3v2 tag some taggers put in front.
TagLib::ByteVector flacCommentBlock(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    char head[10];
    if (!in.read(head, 4)) return {};
    if (TagLib::ByteVector(head, 3) == "ID3") {
        if (!in.read(head + 4, 6)) return {};
        unsigned long size = 0;
        // The size is synchsafe, 7 bits per byte: 00 00 02 01 gives (2 << 7) | 1 = 257.
        for (int i = 6; i < 10; ++i) size = (size << 7) | (static_cast<unsigned char>(head[i]) & 0x7F);
        const bool footer = (static_cast<unsigned char>(head[5]) & 0x10) != 0;
        // Skips the 10-byte header, the tag body and a 10-byte footer when flag 0x10 is set.
        in.seekg(static_cast<std::streamoff>(10 + size + (footer ? 10 : 0)));
        if (!in.read(head, 4)) return {};
    }
    if (TagLib::ByteVector(head, 4) != "fLaC") return {};
    for (int blocks = 0; blocks < 1024 && in.read(head, 4); ++blocks) {
        const auto type = static_cast<unsigned char>(head[0]);
        // Big-endian 24 bits: 00 01 02 gives 258.
        const unsigned long length = (static_cast<unsigned long>(static_cast<unsigned char>(head[1])) << 16) |
                                     (static_cast<unsigned long>(static_cast<unsigned char>(head[2])) << 8) |
                                     static_cast<unsigned char>(head[3]);
        if ((type & ~kLastBlockFlag) == kCommentBlockType) {
            std::string data(length, '\0');
            if (!in.read(data.data(), static_cast<std::streamsize>(length))) return {};
            return TagLib::ByteVector(data.data(), static_cast<unsigned>(length));
        }
        if (type & kLastBlockFlag) break;
        in.seekg(static_cast<std::streamoff>(length), std::ios::cur);
    }
    return {};
}

// Ogg FLAC keeps each metadata block in a packet of its own, after the stream header.
TagLib::ByteVector oggFlacCommentBlock(TagLib::Ogg::FLAC::File &file) {
    // Packet 0 is the stream header; a packet too short for a block header ends the scan.
    for (unsigned i = 1; i < 1024; ++i) {
        const TagLib::ByteVector packet = file.packet(i);
        if (packet.size() < 4) break;
        const auto type = static_cast<unsigned char>(packet[0]);
        if ((type & ~kLastBlockFlag) == kCommentBlockType) return packet.mid(4);
        if (type & kLastBlockFlag) break;
    }
    return {};
}

// The raw comment block and the comment TagLib made of it.
std::pair<TagLib::ByteVector, TagLib::Ogg::XiphComment *> commentOf(TagLib::File &file, const std::string &path) {
    // The codec's prefix is checked and cut so that the block starts at the vendor length.
    if (auto *vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File *>(&file)) {
        const TagLib::ByteVector packet = vorbis->packet(1);
        if (!startsWith(packet, "\x03vorbis", 7)) return {};
        return {packet.mid(7), vorbis->tag()};
    }
    if (auto *opus = dynamic_cast<TagLib::Ogg::Opus::File *>(&file)) {
        const TagLib::ByteVector packet = opus->packet(1);
        if (!startsWith(packet, "OpusTags", 8)) return {};
        return {packet.mid(8), opus->tag()};
    }
    if (auto *speex = dynamic_cast<TagLib::Ogg::Speex::File *>(&file)) return {speex->packet(1), speex->tag()};
    if (auto *oggFlac = dynamic_cast<TagLib::Ogg::FLAC::File *>(&file))
        return {oggFlacCommentBlock(*oggFlac), oggFlac->tag()};
    if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(&file)) {
        if (!flac->hasXiphComment()) return {};
        return {flacCommentBlock(path), flac->xiphComment()};
    }
    return {};
}

}  // namespace

// E9 alone isn't UTF-8 and reads as Latin-1 é; C3 A9 is UTF-8 for the same é.
TagLib::String TextOfBytes(const TagLib::ByteVector &bytes) {
    return TagLib::String(bytes, isUtf8(bytes) ? TagLib::String::UTF8 : TagLib::String::Latin1);
}

void RestoreLatin1VorbisComments(TagLib::File &file, const std::string &path) {
    const auto [block, comment] = commentOf(file, path);
    // Other file types, no comment, or an unreadable or empty block: nothing changes.
    if (!comment || block.isEmpty()) return;
    const std::vector<Field> fields = fieldsOf(block);
    std::set<TagLib::String> restored;
    for (const Field &field : fields) {
        // Keys with only valid values are left alone; restored makes a key with several bad values
        // rewrite once.
        if (isUtf8(field.value) || !restored.insert(field.key).second) continue;
        // Every value of that key again, in their order, the valid ones too.
        comment->removeFields(field.key);
        for (const Field &same : fields)
            if (same.key == field.key) comment->addField(same.key, TextOfBytes(same.value), false);
    }
}

}  // namespace sonvera
