#pragma once

#include <QImage>

#include "jobs/ConvertJob.h"

namespace sonvera {

// What becomes of a job's picture while its tags are edited: shown until
// removed, and the removal reaches the job only when the edit is accepted.
class TagPictureEdit {
public:
    explicit TagPictureEdit(const JobPicture &picture) : picture_(picture) {}

    bool HasPicture() const { return !picture_.empty(); }
    const JobPicture &Picture() const { return picture_; }
    void Remove() { picture_ = {}; }
    // On OK: the job keeps its picture or loses it.
    void ApplyTo(JobTags &tags) const { tags.picture = picture_; }

private:
    JobPicture picture_;
};

// The picture scaled to fit a box of that size, keeping its aspect; a null
// image when there is none or it cannot be decoded.
QImage PictureThumbnail(const JobPicture &picture, const QSize &box);

}  // namespace sonvera
