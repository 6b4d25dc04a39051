// MPEG audio (MP3, MP2, MP1): an ID3v2.4 tag, and an ID3v1 tag for older players.
#include <taglib/id3v1tag.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include "TagFamily.h"

namespace sonvera {
namespace {

class MpegFamily final : public TagFamily {
public:
    bool handlesExtension(const std::string &ext) const override {
        return ext == ".mp3" || ext == ".mp2" || ext == ".mp1";
    }
    bool handlesContent(TagLib::IOStream &stream) const override { return TagLib::MPEG::File::isSupported(&stream); }
    TagLib::FileRef open(TagLib::IOStream &stream, const std::string &, bool readProperties) const override {
        return TagLib::FileRef(
            new TagLib::MPEG::File(&stream, TagLib::ID3v2::FrameFactory::instance(), readProperties));
    }

    StoredPicture readPicture(TagLib::File &file, std::size_t limit) const override {
        auto &mpeg = static_cast<TagLib::MPEG::File &>(file);
        CoverChooser chooser(limit);
        if (mpeg.hasID3v2Tag()) chooser.offerId3(mpeg.ID3v2Tag());
        return chooser.result();
    }

    // ID3v1 cannot hold every field in full; only ID3v2 is read back.
    std::vector<TagLib::Tag *> tags(TagLib::File &file, bool create) const override {
        auto &mpeg = static_cast<TagLib::MPEG::File &>(file);
        return {mpeg.ID3v2Tag(create), mpeg.ID3v1Tag(create)};
    }
    void write(TagLib::File &, const std::vector<TagLib::Tag *> &tags, const TagValues &values,
               const TagLib::String &genre) const override {
        WriteFields(tags[0], values, genre);
        if (tags[1]) {
            // Readers that show ID3v1 beside ID3v2 list its comment as a second comment
            // frame ("ID3v1 Comment"), so the comment goes into ID3v2 only.
            WriteFields(tags[1], values, genre);
            tags[1]->setComment(TagLib::String());
        }
    }
    std::optional<StoredPicture> writePicture(TagLib::File &file, const StoredPicture &picture) const override {
        WriteId3Cover(static_cast<TagLib::MPEG::File &>(file).ID3v2Tag(true), picture);
        return picture.empty() ? StoredPicture{} : picture;
    }
    bool save(TagLib::File &file) const override {
        // Copying between the two tags would put the comment back into ID3v1.
        return static_cast<TagLib::MPEG::File &>(file).save(TagLib::MPEG::File::ID3v1 | TagLib::MPEG::File::ID3v2,
                                                            TagLib::File::StripNone, TagLib::ID3v2::v4,
                                                            TagLib::File::DoNotDuplicate);
    }
};

const TagFamilyRegistration<MpegFamily> registration(kMpegPlace);

}  // namespace
}  // namespace sonvera
