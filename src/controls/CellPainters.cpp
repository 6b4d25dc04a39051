#include "CellPainters.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QWidget>
#include <algorithm>

namespace sonvera {

// Rectangles below are spelled as left, top, right, bottom with right and
// bottom exclusive; Rect() turns them into a QRect.
namespace {

QRect Rect(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }

void Line(QPainter &painter, int x1, int y1, int x2, int y2) { painter.drawLine(x1, y1, x2, y2); }

}  // namespace

void PaintTextCell(QPainter &painter, const QRect &cell, const QString &text, Qt::Alignment alignment,
                   const QColor &textColor, const QColor &backColor) {
    painter.fillRect(cell, backColor);
    if (text.isEmpty()) return;
    painter.save();
    painter.setClipRect(cell);
    painter.setPen(textColor);
    painter.drawText(cell, int(alignment | Qt::AlignVCenter | Qt::TextSingleLine), text);
    painter.restore();
}

void DrawSunkenEdge(QPainter &painter, const QRect &rect, const SystemColours &colours) {
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    painter.setPen(colours.buttonShadow);
    Line(painter, l, t, r - 1, t);
    Line(painter, l, t, l, b - 1);
    painter.setPen(colours.buttonHighlight);
    Line(painter, l, b, r, b);
    Line(painter, r, t, r, b);
    painter.setPen(colours.darkShadow);
    Line(painter, l + 1, t + 1, r - 2, t + 1);
    Line(painter, l + 1, t + 1, l + 1, b - 2);
    painter.setPen(colours.light);
    Line(painter, l + 1, b - 1, r - 1, b - 1);
    Line(painter, r - 1, t + 1, r - 1, b - 1);
}

void PaintCheckBoxCell(QPainter &painter, const QRect &cell, const QString &text, bool ticked, const QColor &textColor,
                       const QColor &backColor, const SystemColours &colours) {
    const int L = cell.left(), T = cell.top(), R = cell.left() + cell.width(), B = cell.top() + cell.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(cell, backColor);

    const int h = (B - 1) - T;
    int boxLeft = L + 9;
    if (text.isEmpty()) boxLeft = L + (R - L) / 2 - h / 2 - 1;
    const int boxRight = boxLeft + h;
    painter.fillRect(Rect(boxLeft, T, boxRight, B - 1), colours.window);
    const int x0 = boxLeft + 1;
    DrawSunkenEdge(painter, Rect(x0, T, boxRight, B - 1), colours);

    if (ticked) {
        painter.setPen(colours.windowText);
        const int y0 = T;
        // Seven 3-pixel strokes: the long arm falling from the right, the short one rising at the left.
        static constexpr int strokes[7][2] = {{9, 3}, {8, 4}, {7, 5}, {6, 6}, {5, 7}, {4, 6}, {3, 5}};
        for (const auto &[dx, dy] : strokes) Line(painter, x0 + dx, y0 + dy, x0 + dx, y0 + dy + 2);
    }
    if (!text.isEmpty()) {
        QRect textRect = Rect(boxRight + 4, T, R, B);
        painter.setClipRect(cell);
        painter.setPen(textColor);
        painter.drawText(textRect, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), text);
    }
    painter.restore();
}

QString ProgressCaption(const ListCellData &data) {
    const QString format = data.progressFormat.isEmpty() ? QStringLiteral("%d%%") : data.progressFormat;
    return QString::asprintf(format.toUtf8().constData(), data.progressPercent);
}

// The preferred colour when it reads well on the ground, else black or white,
// whichever reads better. Dark themes pair a light highlight with white text.
QColor ReadableOn(const QColor &ground, const QColor &preferred) {
    constexpr double kReadable = 4.5;
    if (SystemColours::Contrast(preferred, ground) >= kReadable) return preferred;
    const QColor black(Qt::black), white(Qt::white);
    return SystemColours::Contrast(black, ground) >= SystemColours::Contrast(white, ground) ? black : white;
}

void PaintProgressCell(QPainter &painter, const QRect &cell, const ListCellData &data, const QWidget &widget) {
    painter.fillRect(cell, data.backColor.isValid() ? data.backColor : widget.palette().color(QPalette::Base));
    QStyleOptionProgressBar option;
    option.initFrom(&widget);
    // Styles draw the caption in the highlighted text colour over the chunk and
    // in the text colour over the groove, split at the chunk's edge.
    QPalette &colours = option.palette;
    const QColor overChunk = ReadableOn(colours.color(QPalette::Highlight), colours.color(QPalette::HighlightedText));
    const QColor overGroove = ReadableOn(colours.color(QPalette::Base), colours.color(QPalette::Text));
    colours.setColor(QPalette::HighlightedText, overChunk);
    colours.setColor(QPalette::Text, overGroove);
    colours.setColor(QPalette::WindowText, overGroove);
    option.state |= QStyle::State_Horizontal;
    option.rect = cell.adjusted(1, 1, -1, -1);
    option.minimum = 0;
    option.maximum = 100;
    option.progress = std::clamp(data.progressPercent, 0, 100);
    option.textVisible = data.showProgressText;
    option.text = ProgressCaption(data);
    option.textAlignment = Qt::AlignCenter;
    painter.save();
    painter.setPen(overGroove);  // the pen some styles leave the caption in
    widget.style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, &widget);
    painter.restore();
}

}  // namespace sonvera
