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
// The sound output is not there: the player goes on with a silent clock.
// The argument says why (outputfailure).
constexpr int SilentOutput = 6;
// The sound output failed while playing: the player has stopped. The argument says why.
constexpr int OutputFailed = 7;
}  // namespace playerevent

// Why the sound output is missing or failed, the argument of those two events.
namespace outputfailure {
constexpr int NoServer = 1;    // no sound server runs
constexpr int NotStarted = 2;  // the server did not take the stream in time
constexpr int Stalled = 3;     // the server stopped answering
constexpr int Lost = 4;        // the connection to the server broke
}  // namespace outputfailure

// Receives the player's events, always on the UI thread.
class PlayerEventSink : public IUnknown {
public:
    static const Guid &iid() { return iid::PlayerEvents; }
    static const char *interfaceName() { return "PlayerEventSink"; }

    // dispId: 1 or 4 next block wanted, 3 position (frames since Start), 5 ended,
    // 6 playing silently, 7 the output failed and the player stopped.
    virtual void Invoke(int dispId, std::int64_t argument) = 0;
};

}  // namespace sonvera
