#pragma once

#include <QString>

namespace sonvera {

// What the status line says when the preview has no sound output (it plays
// silently) or lost it while playing (it stopped); reason is an outputfailure value.
QString PreviewSilentNotice(int reason);
QString PreviewOutputFailedNotice(int reason);

}  // namespace sonvera
