/*
 * Keeps blocks and a running element count in step; empty blocks are never queued, and clear also
 * resets the front offset.
 */
#include "SampleQueue.h"

namespace sonvera {

void SampleQueue::push(std::vector<float> samples) {
    if (samples.empty()) return;
    elements_ += static_cast<std::int64_t>(samples.size());
    blocks_.push_back(std::move(samples));
}

void SampleQueue::clear() {
    blocks_.clear();
    frontOffset_ = 0;
    elements_ = 0;
}

}  // namespace sonvera
