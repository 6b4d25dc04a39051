/*
 * Paints the header's images with QPainter, using the palette's active colours. There is a
 * transparent blank, and a bevelled check box drawn onto a blank, either empty or ticked.
 * MakeHeaderCheckImages returns them in the order that HeaderImage's values index: blank,
 * unchecked, ticked.
 */
#include "HeaderCheckImages.h"

#include <QPainter>

namespace sonvera {
namespace {

// Every image starts as this transparent pixmap, so pixels that the box never paints stay
// see-through: the outer ring, rows 0 and 15, and columns 0 and 15.
QPixmap Blank() {
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    return image;
}

// A sunken box like the list's own check boxes.
QPixmap Box(bool ticked, const QPalette &palette) {
    const auto colour = [&palette](QPalette::ColorRole role) { return palette.color(QPalette::Active, role); };
    QPixmap image = Blank();
    QPainter painter(&image);
    painter.fillRect(QRect(2, 2, 12, 12), colour(QPalette::Base));
    painter.setPen(colour(QPalette::Dark));
    painter.drawLine(1, 1, 13, 1);
    painter.drawLine(1, 1, 1, 13);
    painter.setPen(colour(QPalette::Shadow));
    painter.drawLine(2, 2, 12, 2);
    painter.drawLine(2, 2, 2, 12);
    painter.setPen(colour(QPalette::Light));
    painter.drawLine(1, 14, 14, 14);
    painter.drawLine(14, 1, 14, 14);
    painter.setPen(colour(QPalette::Midlight));
    painter.drawLine(2, 13, 13, 13);
    painter.drawLine(13, 2, 13, 13);
    if (ticked) {
        painter.setPen(colour(QPalette::Text));
        static constexpr int strokes[7][2] = {{10, 4}, {9, 5}, {8, 6}, {7, 7}, {6, 8}, {5, 7}, {4, 6}};
        // Each entry is the top of a three-pixel vertical stroke from (x, y) to (x, y + 2), and
        // the seven strokes side by side form the tick.
        for (const auto &[x, y] : strokes) painter.drawLine(x, y, x, y + 2);
    }
    return image;
}

}  // namespace

std::vector<QPixmap> MakeHeaderCheckImages(const QPalette &palette) {
    return {Blank(), Box(false, palette), Box(true, palette)};
}

}  // namespace sonvera
