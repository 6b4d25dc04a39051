#pragma once

namespace sonvera::test {

// The widget application the player's timers and the controls need; made once per process.
void EnsureApplication();

}  // namespace sonvera::test
