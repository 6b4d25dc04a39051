#pragma once

#include <functional>

#include "ConversionHost.h"

namespace sonvera {

// Runs work on a helper thread and keeps handling the window's events until
// it ends, for a step whose time grows with the file, such as rewriting a
// long output's header. What work throws is thrown here. The window must
// leave the objects work uses alone meanwhile (a run keeps its controls
// disabled).
void CallWhileServicing(ConversionHost &host, const std::function<void()> &work);

}  // namespace sonvera
