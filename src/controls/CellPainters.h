#pragma once

#include <QRect>
#include <QString>

#include "ListCellData.h"
#include "SystemColours.h"

class QPainter;
class QWidget;

namespace sonvera {

// The three ways a CXListCtrl cell is painted. Each gets the cell rectangle
// and the colours already chosen for it (selection applied where it counts).
void PaintTextCell(QPainter &painter, const QRect &cell, const QString &text, Qt::Alignment alignment,
                   const QColor &textColor, const QColor &backColor);

void PaintCheckBoxCell(QPainter &painter, const QRect &cell, const QString &text, bool ticked, const QColor &textColor,
                       const QColor &backColor, const SystemColours &colours);

// The progress bar as the widget's style draws one, on the cell's background.
void PaintProgressCell(QPainter &painter, const QRect &cell, const ListCellData &data, const QWidget &widget);

// The caption of a progress cell: its format with the percentage, "%d%%" when empty.
QString ProgressCaption(const ListCellData &data);

// A sunken two-pixel frame inside rect (outer shadow/highlight, inner dark/light).
void DrawSunkenEdge(QPainter &painter, const QRect &rect, const SystemColours &colours);

}  // namespace sonvera
