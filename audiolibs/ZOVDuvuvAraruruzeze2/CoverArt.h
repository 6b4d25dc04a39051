#pragma once

// The picture a file carries, in each container's own form of it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace TagLib {
class File;
}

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

// The file's front cover, or else its first picture; pictures over `limit`
// bytes are passed over (and the one that would have been chosen is told).
StoredPicture ReadCoverArt(TagLib::File &file, std::size_t limit);

// Replaces every picture of the file by `picture` as its front cover, or
// removes them all when it is empty. Returns the picture the file holds now,
// or nothing when its type holds none (nothing is changed then).
std::optional<StoredPicture> WriteCoverArt(TagLib::File &file, const StoredPicture &picture);

}  // namespace sonvera
