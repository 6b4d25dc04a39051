// APEv2 tags at the end of the file: WavPack, Monkey's Audio and Musepack.
// The cover is the binary item "Cover Art (Front)": a file name, a zero
// byte, the image. An ID3v1 tag that such a file also has is kept in step.
#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/id3v1tag.h>
#include <taglib/mpcfile.h>
#include <taglib/wavpackfile.h>

#include "TagFamily.h"

namespace sonvera {
namespace {

// The tags of one of the three file types.
struct ApeTags {
    TagLib::APE::Tag *ape = nullptr;
    TagLib::ID3v1::Tag *id3v1 = nullptr;
};

template <class File>
ApeTags tagsOf(File &file, bool create) {
    return {file.APETag(create), file.hasID3v1Tag() ? file.ID3v1Tag() : nullptr};
}

ApeTags apeTagsOf(TagLib::File &file, bool create) {
    if (auto *wavPack = dynamic_cast<TagLib::WavPack::File *>(&file)) return tagsOf(*wavPack, create);
    if (auto *monkeys = dynamic_cast<TagLib::APE::File *>(&file)) return tagsOf(*monkeys, create);
    if (auto *musepack = dynamic_cast<TagLib::MPC::File *>(&file)) return tagsOf(*musepack, create);
    return {};
}

class ApeFamily final : public TagFamily {
public:
    bool handlesExtension(const std::string &ext) const override {
        return ext == ".wv" || ext == ".ape" || ext == ".mpc";
    }
    bool handlesContent(TagLib::IOStream &stream) const override {
        if (TagLib::WavPack::File::isSupported(&stream)) return true;
        stream.seek(0);
        if (TagLib::MPC::File::isSupported(&stream)) return true;
        stream.seek(0);
        return TagLib::APE::File::isSupported(&stream);
    }
    TagLib::FileRef open(TagLib::IOStream &stream, const std::string &ext, bool readProperties) const override {
        stream.seek(0);
        if (ext == ".wv" || (ext != ".ape" && ext != ".mpc" && TagLib::WavPack::File::isSupported(&stream)))
            return TagLib::FileRef(new TagLib::WavPack::File(&stream, readProperties));
        stream.seek(0);
        if (ext == ".mpc" || (ext != ".ape" && TagLib::MPC::File::isSupported(&stream)))
            return TagLib::FileRef(new TagLib::MPC::File(&stream, readProperties));
        return TagLib::FileRef(new TagLib::APE::File(&stream, readProperties));
    }

    TagValues read(TagLib::File &file, const std::string &) const override {
        TagValues values = ReadFields(file.tag());
        // FFmpeg writes the year as "DATE", where TagLib looks only for "YEAR".
        if (values.year == 0) values.year = dateYear(apeTagsOf(file, false).ape);
        ReadCommentProperty(file, values);
        return values;
    }
    StoredPicture readPicture(TagLib::File &file, std::size_t limit) const override {
        CoverChooser chooser(limit);
        chooser.offerApe(apeTagsOf(file, false).ape);
        return chooser.result();
    }

    std::vector<TagLib::Tag *> tags(TagLib::File &file, bool create) const override {
        const ApeTags tags = apeTagsOf(file, create);
        return {tags.ape, tags.id3v1};
    }
    void write(TagLib::File &file, const std::vector<TagLib::Tag *> &tags, const TagValues &values,
               const TagLib::String &genre) const override {
        TagFamily::write(file, tags, values, genre);
        // The reader's other spelling of the year must not outlive it.
        static_cast<TagLib::APE::Tag *>(tags[0])->removeItem("DATE");
    }
    std::optional<StoredPicture> writePicture(TagLib::File &file, const StoredPicture &picture) const override {
        WriteApeCover(apeTagsOf(file, true).ape, picture);
        return picture.empty() ? StoredPicture{} : picture;
    }

private:
    static std::int32_t dateYear(const TagLib::APE::Tag *tag) {
        if (!tag) return 0;
        const auto &items = tag->itemListMap();
        const auto date = items.find("DATE");
        return date == items.end() ? 0 : date->second.toString().toInt();
    }
};

const TagFamilyRegistration<ApeFamily> registration(600);

}  // namespace
}  // namespace sonvera
