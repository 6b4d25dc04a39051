#include "HeaderCheckImages.h"

#include <QPainter>

namespace sonvera {
namespace {

QPixmap Blank() {
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    return image;
}

QPixmap Box(bool ticked) {
    QPixmap image = Blank();
    QPainter painter(&image);
    painter.fillRect(QRect(2, 2, 12, 12), Qt::white);
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(1, 1, 13, 1);
    painter.drawLine(1, 1, 1, 13);
    painter.setPen(QColor(64, 64, 64));
    painter.drawLine(2, 2, 12, 2);
    painter.drawLine(2, 2, 2, 12);
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(1, 14, 14, 14);
    painter.drawLine(14, 1, 14, 14);
    painter.setPen(QColor(212, 208, 200));
    painter.drawLine(2, 13, 13, 13);
    painter.drawLine(13, 2, 13, 13);
    if (ticked) {
        painter.setPen(Qt::black);
        static constexpr int strokes[7][2] = {{10, 4}, {9, 5}, {8, 6}, {7, 7}, {6, 8}, {5, 7}, {4, 6}};
        for (const auto &[x, y] : strokes) painter.drawLine(x, y, x, y + 2);
    }
    return image;
}

}  // namespace

std::vector<QPixmap> MakeHeaderCheckImages() { return {Blank(), Box(false), Box(true)}; }

}  // namespace sonvera
