/*
 * Paints a horizontal QHeaderView itself in a raised-button style. Each visible section gets an
 * optional image from the image list and an elided model caption, with shadow and highlight
 * separator lines and a bevel around the total section width. Colours come from the palette
 * through SystemColours. On a palette or style change they are rebuilt, together with the images
 * from the stored maker. Painting goes straight to the viewport, or through an off-screen pixmap
 * when doubleBuffered_ is set.
 */
#include "CXHeaderCtrl.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace sonvera {

CXHeaderCtrl::CXHeaderCtrl(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {
    colours_ = SystemColours::FromPalette(palette());
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setDefaultAlignment(Qt::AlignCenter);
}

void CXHeaderCtrl::SetImageList(ImageMaker maker) {
    // Keeping the maker lets changeEvent rebuild the images for a new palette.
    imageMaker_ = std::move(maker);
    SetImageList(imageMaker_(palette()));
}

void CXHeaderCtrl::SetImageList(std::vector<QPixmap> images) {
    // The image size is taken from the first image only; an empty list or a null first image keeps
    // the previous size.
    if (!images.empty() && !images.front().isNull()) imageSize_ = images.front().deviceIndependentSize().toSize();
    images_ = std::move(images);
    viewport()->update();
}

int CXHeaderCtrl::GetItemImage(int column) const {
    if (column < 0 || column >= count()) return -1;
    // Out-of-range columns return -1. Columns never given an image return 0, which PaintItem
    // treats as no image.
    return column < static_cast<int>(itemImages_.size()) ? itemImages_[static_cast<size_t>(column)] : 0;
}

bool CXHeaderCtrl::SetItemImage(int column, int image) {
    if (column < 0 || column >= count()) return false;
    // The list is grown to count() with zeros, so columns not set here keep 0.
    if (static_cast<int>(itemImages_.size()) < count()) itemImages_.resize(static_cast<size_t>(count()), 0);
    itemImages_[static_cast<size_t>(column)] = image;
    viewport()->update();
    return true;
}

void CXHeaderCtrl::changeEvent(QEvent *event) {
    QHeaderView::changeEvent(event);
    // Only palette and style changes affect the colours and images.
    if (event->type() != QEvent::PaletteChange && event->type() != QEvent::StyleChange) return;
    colours_ = SystemColours::FromPalette(palette());
    if (imageMaker_) SetImageList(imageMaker_(palette()));
}

void CXHeaderCtrl::paintEvent(QPaintEvent *event) {
    const QRect area = event->rect();
    if (area.isEmpty()) return;
    if (!doubleBuffered_) {
        QPainter painter(viewport());
        painter.setClipRect(area);
        PaintHeader(painter);
        return;
    }
    // Paint off screen and copy once, so that dragging a column edge does not flicker.
    const qreal ratio = devicePixelRatioF();
    // The buffer is sized in device pixels for the screen's ratio. Translating by the area's
    // top-left makes PaintHeader draw in viewport coordinates.
    QPixmap buffer(area.size() * ratio);
    buffer.setDevicePixelRatio(ratio);
    {
        QPainter painter(&buffer);
        painter.translate(-area.topLeft());
        PaintHeader(painter);
    }
    QPainter screen(viewport());
    screen.drawPixmap(area.topLeft(), buffer);
}

void CXHeaderCtrl::PaintHeader(QPainter &painter) {
    const QRect client = viewport()->rect();
    painter.fillRect(client, colours_.buttonFace);
    painter.setFont(font());

    int totalWidth = 0;
    const int positions = count();
    // Walks visual positions, so moved sections paint in their shown order. Each position maps to
    // its logical column for size and data.
    for (int p = 0; p < positions; ++p) {
        const int column = logicalIndex(p);
        if (isSectionHidden(column)) continue;
        const QRect r(sectionViewportPosition(column), 0, sectionSize(column), client.height());
        PaintItem(painter, r.adjusted(spacing_, 0, -spacing_, 0), column);
        // No separator after the last visual position. If that last section is hidden, the visible
        // section before it still gets one.
        if (p != positions - 1) {
            const int right = r.left() + r.width();
            painter.setPen(colours_.buttonShadow);
            painter.drawLine(right - 1, r.top() + 2, right - 1, r.bottom() - 2);
            painter.setPen(colours_.buttonHighlight);
            painter.drawLine(right, r.top() + 2, right, r.bottom() - 2);
        }
        totalWidth += sectionSize(column);
    }
    if (totalWidth > 0) {
        // Starting at -offset() makes the bevel scroll with the sections. The right edge is the
        // last pixel of the total width.
        const int left = -offset();
        const int right = left + totalWidth - 1;
        const int bottom = client.height() - 1;
        painter.setPen(colours_.buttonHighlight);
        painter.drawLine(left, 0, right - 1, 0);
        painter.drawLine(left, 0, left, bottom - 1);
        painter.setPen(colours_.buttonShadow);
        painter.drawLine(right, 0, right, bottom);
        painter.drawLine(left, bottom, right, bottom);
    }
}

void CXHeaderCtrl::PaintItem(QPainter &painter, QRect q, int column) {
    const int image = GetItemImage(column);
    // Index 0 means no image, so the first image in the list is never drawn as a column image.
    if (image != 0 && image >= 0 && image < static_cast<int>(images_.size()) && q.width() > 0) {
        // Centres the image vertically: with top 0, height 20 and image height 16, y = 10 - 8 = 2.
        const int y = (q.top() + q.top() + q.height()) / 2 - imageSize_.height() / 2;
        // A column narrower than the image clips the image's right side. The source rectangle is
        // scaled by the pixmap's device pixel ratio to match.
        const int width = std::min(q.width(), imageSize_.width());
        painter.drawPixmap(QRect(q.left(), y, width, imageSize_.height()), images_[static_cast<size_t>(image)],
                           QRect(0, 0, width * images_[static_cast<size_t>(image)].devicePixelRatio(),
                                 imageSize_.height() * images_[static_cast<size_t>(image)].devicePixelRatio()));
        // The caption starts after the image plus spacing_, which may leave no width for it.
        q.setLeft(q.left() + imageSize_.width() + spacing_);
    }
    const QString caption =
        model() ? model()->headerData(column, orientation(), Qt::DisplayRole).toString() : QString();
    if (q.width() <= 0 || caption.isEmpty()) return;
    painter.setPen(colours_.caption());
    const QString fitted = FitCaption(caption, painter.fontMetrics(), q.width());
    painter.drawText(q, int(Qt::AlignCenter | Qt::TextSingleLine), fitted);
}

QString CXHeaderCtrl::FitCaption(const QString &caption, const QFontMetrics &metrics, int width) {
    // Cuts the caption to kMaxCaptionLength characters, then elides it on the right to fit the
    // width.
    return metrics.elidedText(caption.left(kMaxCaptionLength), Qt::ElideRight, width);
}

}  // namespace sonvera
