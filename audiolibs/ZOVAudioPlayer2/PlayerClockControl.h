#pragma once

#include "components/Unknown.h"

namespace sonvera {

// A second interface of the player for tests: plays through the silent output
// with a faster clock, whatever sound devices the machine has. The program never asks for it.
class PlayerClockControl : public IUnknown {
public:
    static const Guid &iid() {
        static const Guid id = "{C89C14B6-62B7-4DDA-9E54-696C550206BE}";
        return id;
    }
    static const char *interfaceName() { return "PlayerClockControl"; }

    // Takes effect at the next Start; speed 1 is real time.
    virtual void UseSilentOutput(double clockSpeed) = 0;
};

}  // namespace sonvera
