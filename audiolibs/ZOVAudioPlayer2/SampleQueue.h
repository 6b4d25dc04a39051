#pragma once

#include <cstdint>
#include <deque>
#include <vector>

namespace sonvera {

// Blocks waiting to be played, taken out frame by frame.
class SampleQueue {
public:
    void setChannels(int channels) { channels_ = channels; }
    void push(std::vector<float> samples);
    std::int64_t frames() const { return elements_ / channels_; }
    bool empty() const { return elements_ == 0; }
    // Hands up to maxFrames frames to consume(samples, frames), in as few pieces as the blocks allow.
    template <typename Consume>
    void take(std::int64_t maxFrames, Consume &&consume);
    void clear();

private:
    std::deque<std::vector<float>> blocks_;
    std::size_t frontOffset_ = 0;  // elements of the front block already taken
    std::int64_t elements_ = 0;
    int channels_ = 2;
};

template <typename Consume>
void SampleQueue::take(std::int64_t maxFrames, Consume &&consume) {
    while (maxFrames > 0 && !blocks_.empty()) {
        const std::vector<float> &front = blocks_.front();
        const std::int64_t available = static_cast<std::int64_t>(front.size() - frontOffset_) / channels_;
        const std::int64_t frames = available < maxFrames ? available : maxFrames;
        consume(front.data() + frontOffset_, frames);
        const auto elements = static_cast<std::size_t>(frames * channels_);
        frontOffset_ += elements;
        elements_ -= static_cast<std::int64_t>(elements);
        maxFrames -= frames;
        if (frontOffset_ >= front.size()) {
            blocks_.pop_front();
            frontOffset_ = 0;
        }
    }
}

}  // namespace sonvera
