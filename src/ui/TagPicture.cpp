#include "TagPicture.h"

#include <QByteArray>

namespace sonvera {

QImage PictureThumbnail(const JobPicture &picture, const QSize &box) {
    if (!picture.bytes || picture.bytes->empty() || box.isEmpty()) return {};
    const QImage image =
        QImage::fromData(QByteArray::fromRawData(picture.bytes->data(), static_cast<qsizetype>(picture.bytes->size())));
    if (image.isNull()) return {};
    // A picture smaller than the box is not blown up.
    if (image.width() <= box.width() && image.height() <= box.height()) return image;
    return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace sonvera
