#pragma once

#include <QRect>
#include <QString>

#include "ListCellData.h"
#include "SystemColours.h"

class QPainter;

namespace sonvera {

// The three ways a CXListCtrl cell is painted. Each gets the cell rectangle
// and the colours already chosen for it (selection applied where it counts).
void PaintTextCell(QPainter &painter, const QRect &cell, const QString &text, Qt::Alignment alignment,
                   const QColor &textColor, const QColor &backColor);

void PaintCheckBoxCell(QPainter &painter, const QRect &cell, const QString &text, bool ticked,
                       const QColor &textColor, const QColor &backColor, const SystemColours &colours);

void PaintProgressCell(QPainter &painter, const QRect &cell, const ListCellData &data, const SystemColours &colours);

// The caption of a progress cell: its format with the percentage, "%d%%" when empty.
QString ProgressCaption(const ListCellData &data);

// Width of the filled part of a progress bar whose track is trackWidth wide.
int ProgressBarWidth(int trackWidth, int percent);

// A sunken two-pixel frame inside rect (outer shadow/highlight, inner dark/light).
void DrawSunkenEdge(QPainter &painter, const QRect &rect, const SystemColours &colours);

}  // namespace sonvera
