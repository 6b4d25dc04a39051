/*
 * Formats the preview's played position, and the source length when it is known, as clock text.
 * Frames become whole seconds by integer division, and both parts gain an hours field together.
 */
#include "PreviewTimeText.h"

#include <algorithm>

namespace sonvera {
namespace {

QString twoDigits(std::int64_t value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

QString clockText(std::int64_t seconds, bool withHours) {
    if (withHours)
        return QString::number(seconds / 3600) + u':' + twoDigits(seconds / 60 % 60) + u':' + twoDigits(seconds % 60);
    return twoDigits(seconds / 60) + u':' + twoDigits(seconds % 60);
}

}  // namespace

QString PreviewTimeText(std::int64_t playedFrames, std::int64_t lengthFrames, int sampleRate) {
    if (sampleRate <= 0) return {};
    const bool lengthKnown = lengthFrames > 0;
    // Reports may run a little past the end of a length the container only estimated.
    const std::int64_t played =
        std::max<std::int64_t>(0, lengthKnown ? std::min(playedFrames, lengthFrames) : playedFrames);
    // Truncates, so 88199 frames at 44100 Hz give 1 second.
    const std::int64_t elapsed = played / sampleRate;
    const std::int64_t total = lengthKnown ? lengthFrames / sampleRate : 0;
    // Decided from the longer of the two, so 3540 s played of 4200 s prints as 0:59:00 / 1:10:00
    // and the parts line up.
    const bool withHours = std::max(elapsed, total) >= 3600;
    if (!lengthKnown) return clockText(elapsed, withHours);
    return clockText(elapsed, withHours) + QStringLiteral(" / ") + clockText(total, withHours);
}

}  // namespace sonvera
