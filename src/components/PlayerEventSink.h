#pragma once

#include <cstdint>

#include "ClassIds.h"

namespace sonvera {

// Dispatch identifiers of the player's events.
namespace playerevent {
constexpr int NextBlock = 1;
constexpr int Position = 3;
constexpr int NextBlockAgain = 4;
constexpr int Ended = 5;
}  // namespace playerevent

// Receives the player's events, always on the UI thread.
class PlayerEventSink : public IUnknown {
public:
    static const Guid &iid() { return iid::PlayerEvents; }
    static const char *interfaceName() { return "PlayerEventSink"; }

    // dispId: 1 or 4 next block wanted, 3 position (frames since Start), 5 ended.
    virtual void Invoke(int dispId, std::int64_t argument) = 0;
};

}  // namespace sonvera
