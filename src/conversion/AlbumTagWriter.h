#pragma once

#include <string>

#include "AlbumLoudness.h"
#include "components/ComponentClasses.h"
#include "components/OutputFormats.h"

namespace sonvera {

// Adds an album's gain and peak to the tags of each of its published
// outputs. Returns why an output could not take them; empty when all did.
std::string WriteAlbumLoudness(const AlbumLoudness::Album &album, OutputFormat format, const ComponentClasses &classes);

}  // namespace sonvera
