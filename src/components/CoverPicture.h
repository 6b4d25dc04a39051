#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ClassIds.h"

namespace sonvera {

// The picture a file carries beside its tags (the front cover when it has
// one), asked of the tag component. The bytes are the image file as stored
// (JPEG, PNG, ...), shared so that copies stay cheap.
class CoverPicture : public IUnknown {
public:
    static const Guid &iid() { return iid::CoverPicture; }
    static const char *interfaceName() { return "CoverPicture"; }

    // Pictures larger than this are not read and not written.
    static constexpr std::size_t kMaxBytes = 16u << 20;

    // Empty (null) when the last file opened had no picture or it was cleared.
    virtual std::shared_ptr<const std::string> Picture() = 0;
    virtual std::string PictureMimeType() = 0;
    // An empty or null picture is the same as ClearPicture.
    virtual void SetPicture(std::shared_ptr<const std::string> bytes, const std::string &mimeType) = 0;
    // The next SaveTo leaves the file without any picture.
    virtual void ClearPicture() = 0;
    // The size of the picture the last file opened would have given, had it
    // not been over kMaxBytes; 0 when none was passed over.
    virtual std::uint64_t LeftOutPictureBytes() = 0;
};

}  // namespace sonvera
