#pragma once

// Pictures as the tag families keep them: the cover a file's pictures
// yield, and the forms that several families share (ID3v2 APIC frames,
// FLAC picture blocks, the APE tag's binary item).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <taglib/tbytevector.h>
#include <taglib/tlist.h>
#include <taglib/tstring.h>

namespace TagLib {
namespace APE {
class Tag;
}
namespace FLAC {
class Picture;
}
namespace ID3v2 {
class Tag;
}
}  // namespace TagLib

namespace sonvera {

struct StoredPicture {
    std::shared_ptr<const std::string> bytes;  // null when there is none
    std::string mimeType;
    // Read only: the size of the picture the file would have given, had it not been over the limit.
    std::uint64_t leftOutBytes = 0;
    bool empty() const { return !bytes || bytes->empty(); }
};

// The MIME type the bytes' own signature shows (JPEG, PNG, GIF, BMP), else empty.
std::string SniffedImageType(const std::string &bytes);

// Chooses among a file's pictures: its front cover, or else its first
// picture; pictures over `limit` bytes are passed over (and the one that
// would have been chosen is told).
class CoverChooser {
public:
    explicit CoverChooser(std::size_t limit) : limit_(limit) {}
    void offer(const TagLib::ByteVector &data, const TagLib::String &mimeType, bool front);
    void offerId3(const TagLib::ID3v2::Tag *tag);
    void offerFlac(const TagLib::List<TagLib::FLAC::Picture *> &pictures);
    void offerApe(const TagLib::APE::Tag *tag);
    StoredPicture result() const;

private:
    struct Candidate {
        TagLib::ByteVector data;
        TagLib::String mimeType;
        bool front = false;
    };
    std::size_t limit_;
    std::optional<Candidate> chosen_;
    std::optional<Candidate> unlimited_;  // the choice without the limit
};

TagLib::ByteVector BytesOf(const StoredPicture &picture);

// Replaces the tag's APIC frames by the picture as its front cover (none when it is empty).
void WriteId3Cover(TagLib::ID3v2::Tag *tag, const StoredPicture &picture);

// The picture as a FLAC picture block, a front cover.
TagLib::FLAC::Picture *NewFlacCover(const StoredPicture &picture);

// Replaces the tag's cover items by the picture as its front cover (none when it is empty).
void WriteApeCover(TagLib::APE::Tag *tag, const StoredPicture &picture);

}  // namespace sonvera
