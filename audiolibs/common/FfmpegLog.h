#pragma once

namespace sonvera {

// Lowers FFmpeg's own logging to errors, once per process. Its informational
// lines ("Qavg", the second pass of a muxer) would break sonvera-convert's
// progress line, and our own messages already say what failed.
void KeepFfmpegLogToErrors();

}  // namespace sonvera
