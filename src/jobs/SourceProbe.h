#pragma once

#include <optional>
#include <string>

#include "ConvertJob.h"
#include "components/AudioComponents.h"

namespace sonvera {

// Learns what a job shows of a source: its duration from the reader that fits
// its type, its size and its tags. Nothing when the reader cannot open it or
// read its duration, and then failure (when given) says why. Uses the reader,
// WMA reader and tag components only.
std::optional<ConvertJob> ProbeSource(AudioComponents &components, const std::string &path,
                                      std::string *failure = nullptr);

}  // namespace sonvera
