/*
 * Converts dialog units to pixels from the font's metrics.
 */
#include "DialogUnits.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

namespace sonvera {

QSize dialogUnitsToPixels(const QFont &font, int width, int height) {
    const QFontMetrics metrics(font);
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Takes the width of all 52 letters over 26, then halves it with rounding: a 520-pixel
    // alphabet gives (20 + 1) / 2 = 10.
    const int averageWidth = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
    return {(width * averageWidth + 2) / 4, (height * metrics.height() + 4) / 8};
}

}  // namespace sonvera
