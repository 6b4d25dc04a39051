/*
 * Holds a source's cover either as a mark of its presence or as loaded bytes, and reads the bytes
 * back only when they are needed.
 */
#include "PictureStore.h"

#include "components/CoverPicture.h"

namespace sonvera {

JobPicture LoadedPicture(DuvuvAraruruzeze2 &tags, const std::string &sourcePath, const JobPicture &picture) {
    if (!picture.inSource) return picture;
    tags.Open(sourcePath);
    // The copy keeps leftOutBytes; without a cover interface, its bytes and type stay as they
    // were.
    JobPicture loaded = picture;
    loaded.inSource = false;
    if (auto cover = queryInterface<CoverPicture>(&tags)) {
        loaded.bytes = cover->Picture();
        loaded.mimeType = cover->PictureMimeType();
    }
    return loaded;
}

JobPicture SourcePictureMark(DuvuvAraruruzeze2 &tags) {
    JobPicture mark;
    // Reads the picture of whatever source tags currently holds.
    if (auto cover = queryInterface<CoverPicture>(&tags)) {
        const auto bytes = cover->Picture();
        mark.inSource = bytes && !bytes->empty();
        mark.mimeType = cover->PictureMimeType();
        mark.leftOutBytes = cover->LeftOutPictureBytes();
    }
    return mark;
}

}  // namespace sonvera
