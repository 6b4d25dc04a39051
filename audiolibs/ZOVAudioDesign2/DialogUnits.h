#pragma once

#include <QSize>

class QFont;

namespace sonvera {

// Pixel size of an area given in dialog units of the font: a horizontal unit
// is a quarter of the average character width, a vertical unit an eighth of the height.
QSize dialogUnitsToPixels(const QFont &font, int width, int height);

}  // namespace sonvera
