/*
 * Builds the two status-line notices for trouble with the preview's sound output: each picks one
 * of two phrases by the outputfailure reason and fills it into a fixed sentence.
 */
#include "PreviewOutputNotice.h"

#include "components/PlayerEventSink.h"

namespace sonvera {

QString PreviewSilentNotice(int reason) {
    // Only NoServer gets its own phrase; every other reason reads as a server that did not answer.
    const QString why = reason == outputfailure::NoServer ? QStringLiteral("no sound server is running")
                                                          : QStringLiteral("the sound server did not answer");
    return QStringLiteral("No sound output (%1): the preview plays silently.").arg(why);
}

QString PreviewOutputFailedNotice(int reason) {
    const QString why = reason == outputfailure::Stalled
                            ? QStringLiteral("the sound server stopped answering")
                            : QStringLiteral("the connection to the sound server was lost");
    return QStringLiteral("The preview stopped: %1.").arg(why);
}

}  // namespace sonvera
