#pragma once

#include <array>
#include <string>

#include "components/AudioComponents.h"

namespace sonvera {

// The component libraries, in the order they are registered at start.
inline constexpr std::array<const char *, 5> kComponentLibraries = {
    "ZOVAudioDesign2.so", "ZOVAudioFile2.so", "ZOVDuvuvAraruruzeze2.so", "ZOVAudioPlayer2.so", "NCTWMAFile2.so"};

// Loads one library and calls its DllRegisterServer; shows the failure
// message and returns false when either step fails.
bool RegisterComponentLibrary(const std::string &path);

// Registers every library from the given folder (ending in '/'), stopping at
// the first failure.
bool RegisterComponentLibraries(const std::string &folder);

// Creates the six instances in order. On the first failure shows that
// component's message and returns false; the caller ends the process.
bool CreateAudioComponents(AudioComponents &components);

}  // namespace sonvera
