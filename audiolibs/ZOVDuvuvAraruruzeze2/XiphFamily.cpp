// Vorbis comments: Ogg Vorbis, Opus, FLAC, Ogg FLAC and Speex. FLAC keeps its
// pictures in picture blocks, the Ogg formats in the comment.
#include <algorithm>

#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include "TagFamily.h"
#include "VorbisCommentText.h"

namespace sonvera {
namespace {

// A row of the format table: the extensions a format claims, the TagLib check of its content, and
// a factory for its File.
struct XiphFormat {
    std::vector<std::string> extensions;
    bool (*isSupported)(TagLib::IOStream *);
    TagLib::File *(*open)(TagLib::IOStream *, bool readProperties);
};

template <class File>
TagLib::File *openFile(TagLib::IOStream *stream, bool readProperties) {
    return new File(stream, readProperties);
}

// FLAC's File constructor takes an ID3v2 frame factory as well, so it cannot use openFile.
TagLib::File *openFlac(TagLib::IOStream *stream, bool readProperties) {
    return new TagLib::FLAC::File(stream, TagLib::ID3v2::FrameFactory::instance(), readProperties);
}

// In the order their content is checked: Ogg FLAC before FLAC, whose check
// also finds the "fLaC" inside an Ogg page. ".oga" can be either Ogg FLAC or Vorbis.
const std::vector<XiphFormat> &formats() {
    static const std::vector<XiphFormat> list = {
        {{".ogg", ".oga"}, TagLib::Ogg::Vorbis::File::isSupported, openFile<TagLib::Ogg::Vorbis::File>},
        {{".oga"}, TagLib::Ogg::FLAC::File::isSupported, openFile<TagLib::Ogg::FLAC::File>},
        {{".flac"}, TagLib::FLAC::File::isSupported, openFlac},
        {{".opus"}, TagLib::Ogg::Opus::File::isSupported, openFile<TagLib::Ogg::Opus::File>},
        {{".spx"}, TagLib::Ogg::Speex::File::isSupported, openFile<TagLib::Ogg::Speex::File>},
    };
    return list;
}

bool hasExtension(const XiphFormat &format, const std::string &ext) {
    return std::find(format.extensions.begin(), format.extensions.end(), ext) != format.extensions.end();
}

class XiphFamily final : public TagFamily {
public:
    bool handlesExtension(const std::string &ext) const override {
        return std::any_of(formats().begin(), formats().end(),
                           [&ext](const XiphFormat &f) { return hasExtension(f, ext); });
    }
    bool handlesContent(TagLib::IOStream &stream) const override {
        return std::any_of(formats().begin(), formats().end(), [&stream](const XiphFormat &f) {
            // Rewinds before every check, since an earlier one leaves the stream moved.
            stream.seek(0);
            return f.isSupported(&stream);
        });
    }
    TagLib::FileRef open(TagLib::IOStream &stream, const std::string &ext, bool readProperties) const override {
        const bool known = handlesExtension(ext);
        TagLib::FileRef file;
        for (const XiphFormat &format : formats()) {
            stream.seek(0);
            // With a known extension, every format claiming it is tried in table order without
            // checking content; otherwise every format whose content check passes is tried.
            if (known ? !hasExtension(format, ext) : !format.isSupported(&stream)) continue;
            file = TagLib::FileRef(format.open(&stream, readProperties));
            // A null result falls through to the next candidate, so an .oga file that does not
            // open as Vorbis is then tried as Ogg FLAC.
            if (!file.isNull()) break;
        }
        return file;
    }

    TagValues read(TagLib::File &file, const std::string &path) const override {
        // TagLib's comment must hold the restored Latin-1 values before the base read sees it.
        RestoreLatin1VorbisComments(file, path);
        return TagFamily::read(file, path);
    }
    StoredPicture readPicture(TagLib::File &file, std::size_t limit) const override {
        CoverChooser chooser(limit);
        // A FLAC file's pictures may sit in picture blocks and in its comment; both lists are
        // offered, blocks first.
        if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(&file)) {
            chooser.offerFlac(flac->pictureList());
            if (flac->hasXiphComment()) chooser.offerFlac(flac->xiphComment()->pictureList());
        } else if (auto *comment = dynamic_cast<TagLib::Ogg::XiphComment *>(file.tag())) {
            chooser.offerFlac(comment->pictureList());
        }
        return chooser.result();
    }

    Totals totals() const override { return Totals::Apart; }

    // Vorbis comments are what FLAC readers look at; ID3 in FLAC is a relic.
    std::vector<TagLib::Tag *> tags(TagLib::File &file, bool create) const override {
        // create is passed on so that the FLAC comment is made only when the caller asks.
        if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(&file)) return {flac->xiphComment(create)};
        return {file.tag()};
    }
    std::optional<StoredPicture> writePicture(TagLib::File &file, const StoredPicture &picture) const override {
        if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(&file)) {
            // Clears both places so that the new picture is the only one left; an empty picture
            // just removes them.
            flac->removePictures();
            if (flac->hasXiphComment()) flac->xiphComment()->removeAllPictures();
            if (!picture.empty()) flac->addPicture(NewFlacCover(picture));
        } else if (auto *comment = dynamic_cast<TagLib::Ogg::XiphComment *>(file.tag())) {
            comment->removeAllPictures();
            if (!picture.empty()) comment->addPicture(NewFlacCover(picture));
        } else {
            // With no comment to write into, the result is nullopt, unlike the empty picture
            // returned after a removal.
            return std::nullopt;
        }
        return picture.empty() ? StoredPicture{} : picture;
    }
};

const TagFamilyRegistration<XiphFamily> registration(300);

}  // namespace
}  // namespace sonvera
