#pragma once

#include "ClassIds.h"

namespace sonvera {

// The component classes a worker creates its own instances of.
struct ComponentClasses {
    Guid reader = clsid::AudioFile2;
    Guid writer = clsid::AudioFile2;
    Guid wmaFile = clsid::WMAFile2;
    Guid lameEnc = clsid::AudioFile2LameEnc;
    Guid tags = clsid::DuvuvAraruruzeze2;
};

}  // namespace sonvera
