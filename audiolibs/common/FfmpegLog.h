#pragma once

namespace sonvera {

// Silences FFmpeg's own logging, once per process. Its lines about a damaged
// file ("Header missing", "Invalid PCM packet") and its informational ones
// ("Qavg") would break sonvera-convert's progress line, and our own messages
// already say what failed.
void SilenceFfmpegLog();

}  // namespace sonvera
