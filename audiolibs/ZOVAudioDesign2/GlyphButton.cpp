/*
 * Paints a play, pause or stop symbol over the tool button's own styled background. The symbol is
 * sized from the button's smaller side, so it scales with the layout. Its fill is the palette's
 * button-text colour, taken from the active or the disabled group. A pressed button shifts the
 * symbol one pixel down and to the right.
 */
#include "GlyphButton.h"

#include <QPainter>
#include <QPainterPath>

namespace sonvera {

GlyphButton::GlyphButton(Glyph glyph, QWidget *parent) : QToolButton(parent), glyph_(glyph) {
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void GlyphButton::setGlyph(Glyph glyph) {
    // Skipping an unchanged glyph avoids a needless repaint.
    if (glyph_ == glyph) return;
    glyph_ = glyph;
    update();
}

void GlyphButton::paintEvent(QPaintEvent *event) {
    QToolButton::paintEvent(event);  // the style's bevel, focus and hover look

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.setBrush(palette().color(group, QPalette::ButtonText));

    // The symbol is 45% of the smaller side and never below 4 pixels: a 40 by 30 button gives a
    // 13.5-pixel square.
    const qreal side = qMax<qreal>(4, qMin(width(), height()) * 0.45);
    QRectF box(0, 0, side, side);
    box.moveCenter(QRectF(rect()).center());
    if (isDown()) box.translate(1, 1);

    switch (glyph_) {
    case Glyph::Play: {
        QPainterPath triangle;
        triangle.moveTo(box.left() + side * 0.1, box.top());
        triangle.lineTo(box.right(), box.center().y());
        triangle.lineTo(box.left() + side * 0.1, box.bottom());
        triangle.closeSubpath();
        painter.drawPath(triangle);
        break;
    }
    case Glyph::Pause: {
        const qreal bar = side * 0.34;
        painter.drawRect(QRectF(box.left() + side * 0.05, box.top(), bar, side));
        painter.drawRect(QRectF(box.right() - side * 0.05 - bar, box.top(), bar, side));
        break;
    }
    case Glyph::Stop: painter.drawRect(box.adjusted(side * 0.05, side * 0.05, -side * 0.05, -side * 0.05)); break;
    }
}

}  // namespace sonvera
