#include "ProgressLine.h"

#include <algorithm>
#include <cmath>

#include "conversion/RunController.h"

namespace sonvera {

QString progressLineText(double fraction, int jobsDone, int jobCount, double secondsLeft) {
    constexpr int kWidth = 20;
    fraction = std::clamp(fraction, 0.0, 1.0);
    const int filled = static_cast<int>(std::floor(fraction * kWidth));
    QString line = QStringLiteral("[%1%2] %3 %  %4 of %5")
                       .arg(QString(filled, QLatin1Char('#')), QString(kWidth - filled, QLatin1Char('.')))
                       .arg(static_cast<int>(std::floor(fraction * 100)), 3)
                       .arg(jobsDone)
                       .arg(jobCount);
    if (secondsLeft >= 0) {
        const long long seconds = std::llround(secondsLeft);
        line += QStringLiteral("  %1:%2 left")
                    .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                    .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    }
    return line;
}

ProgressLine::ProgressLine(std::FILE *stream, bool terminal) : stream_(stream), terminal_(terminal) {}

void ProgressLine::Show(const RunController &run) {
    if (!terminal_) return;
    const RunProgress &progress = run.progress();
    const QString text =
        progressLineText(progress.Fraction(), progress.finishedCount(), progress.jobCount(), run.SecondsLeft());
    std::fprintf(stream_, "\r\033[K%s", text.toLocal8Bit().constData());
    std::fflush(stream_);
    shown_ = true;
}

void ProgressLine::Clear() {
    if (!shown_) return;
    std::fputs("\r\033[K", stream_);
    std::fflush(stream_);
    shown_ = false;
}

}  // namespace sonvera
