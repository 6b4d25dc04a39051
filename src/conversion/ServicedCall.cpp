#include "ServicedCall.h"

#include <chrono>
#include <future>

namespace sonvera {

void CallWhileServicing(ConversionHost &host, const std::function<void()> &work) {
    // Short enough that a click is answered at once, long enough to cost nothing.
    constexpr auto kPumpInterval = std::chrono::milliseconds(20);
    std::future<void> done = std::async(std::launch::async, work);
    while (done.wait_for(kPumpInterval) != std::future_status::ready) host.PumpMessages();
    done.get();
}

}  // namespace sonvera
