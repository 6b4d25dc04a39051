/*
 * Declares the component that holds one file's tags in memory: the seven common fields, the other
 * text fields and the cover. The getters and setters only touch these members. Open replaces them
 * from a file, and SaveTo writes them into a file. Changes made through the setters therefore
 * reach a file only through a later SaveTo.
 */
#pragma once

#include "CoverArt.h"
#include "TagFields.h"
#include "components/CoverPicture.h"
#include "components/DuvuvAraruruzeze2.h"
#include "components/TagProperties.h"
#include "components/Unknown.h"

namespace sonvera {

// The component: the fields, the other text fields and the cover of one file at a time, read from and
// written into files through the tag family each file belongs to (TagFamily.h).
class TagsImpl final : public RefCounted<DuvuvAraruruzeze2, CoverPicture, TagProperties> {
public:
    IUnknown *QueryInterface(const Guid &iid) override;

    void Open(const std::string &path) override;
    void SaveTo(const std::string &path) override;
    std::string GetGenreName(int index) override;

    std::string Album() override { return values_.album; }
    void SetAlbum(const std::string &value) override { values_.album = value; }
    std::string Artist() override { return values_.artist; }
    void SetArtist(const std::string &value) override { values_.artist = value; }
    std::string Comments() override { return values_.comments; }
    void SetComments(const std::string &value) override { values_.comments = value; }
    // An index into the standard genre list, or -1 for none. SaveTo writes no genre for any value
    // outside the list.
    std::int16_t Genre() override { return values_.genre; }
    void SetGenre(std::int16_t value) override { values_.genre = value; }
    std::string Title() override { return values_.title; }
    void SetTitle(const std::string &value) override { values_.title = value; }
    std::int32_t Year() override { return values_.year; }
    void SetYear(std::int32_t value) override { values_.year = value; }
    std::int16_t Track() override { return values_.track; }
    void SetTrack(std::int16_t value) override { values_.track = value; }

    // The caller shares the stored bytes through the shared pointer.
    std::shared_ptr<const std::string> Picture() override { return picture_.bytes; }
    std::string PictureMimeType() override { return picture_.mimeType; }
    // Clears the picture when the bytes are null, empty or over kMaxBytes, and prefers the type
    // sniffed from the bytes over mimeType.
    void SetPicture(std::shared_ptr<const std::string> bytes, const std::string &mimeType) override;
    void ClearPicture() override { picture_ = {}; }
    std::uint64_t LeftOutPictureBytes() override { return picture_.leftOutBytes; }

    TagFieldMap OtherFields() override { return others_; }
    void SetOtherFields(const TagFieldMap &fields) override { others_ = fields; }

private:
    // Filled by Open, and left unchanged by an Open that fails or meets an RF64 file whose tags
    // cannot be read.
    TagValues values_;
    // Written by SaveTo only into the family's first tag, and only when it is not empty. It stays
    // empty after Open of an RF64 or AVI file.
    TagFieldMap others_;
    StoredPicture picture_;
};

}  // namespace sonvera
