#pragma once

#include <QString>
#include <cstdint>

namespace sonvera {

// The preview's place beside its slider, "elapsed / total" in whole seconds:
// "01:23 / 04:56", or "1:02:05 / 1:10:00" once the source lasts an hour.
// Without a known length only the elapsed time shows.
QString PreviewTimeText(std::int64_t playedFrames, std::int64_t lengthFrames, int sampleRate);

}  // namespace sonvera
