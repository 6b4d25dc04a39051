/*
 * Each LoudnessMeter owns one libebur128 meter, created at the first observed block so that its
 * channel count and rate come from the stream. Observe feeds every interleaved block into it. The
 * queries read it afterwards, and the static overload pools several meters into one programme.
 * With no meter yet, the queries give minus infinity or zero.
 */
#include "LoudnessMeter.h"

#include <ebur128.h>

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

namespace sonvera {
namespace {

constexpr double kSilence = -std::numeric_limits<double>::infinity();

}  // namespace

struct LoudnessMeter::State {
    State(int channels, int rate)
        // The histogram keeps a programme of any length in a few kilobytes.
        : meter(ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate),
                             EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_HISTOGRAM)),
          channels(channels) {
        // ebur128_init gives null when it cannot allocate. Throwing here leaves state_ empty, so
        // the next Observe tries again.
        if (!meter) throw std::bad_alloc();
    }
    ~State() { ebur128_destroy(&meter); }
    State(const State &) = delete;
    State &operator=(const State &) = delete;

    ebur128_state *meter;
    int channels;
};

LoudnessMeter::LoudnessMeter(bool dualMono) : dualMono_(dualMono) {}

LoudnessMeter::~LoudnessMeter() = default;

void LoudnessMeter::Observe(const float *interleaved, int frames, int channels, int rate) {
    if (!state_) {
        state_ = std::make_unique<State>(channels, rate);
        // Dual mono applies only to a one-channel stream. The channels and rate of later calls are
        // not compared with the first call's.
        if (dualMono_ && channels == 1) ebur128_set_channel(state_->meter, 0, EBUR128_DUAL_MONO);
    }
    if (ebur128_add_frames_float(state_->meter, interleaved, static_cast<std::size_t>(frames)) != EBUR128_SUCCESS)
        throw std::runtime_error("the loudness of the output could not be measured");
}

double LoudnessMeter::IntegratedLoudness() const {
    double loudness = kSilence;
    if (!state_ || ebur128_loudness_global(state_->meter, &loudness) != EBUR128_SUCCESS) return kSilence;
    return loudness;
}

double LoudnessMeter::TruePeak() const {
    double highest = 0;
    // With no meter the loop does not run and the result is 0. A channel whose query fails is
    // passed over.
    for (int channel = 0; state_ && channel < state_->channels; ++channel) {
        double peak = 0;
        if (ebur128_true_peak(state_->meter, static_cast<unsigned>(channel), &peak) == EBUR128_SUCCESS)
            highest = std::max(highest, peak);
    }
    return highest;
}

double LoudnessMeter::IntegratedLoudness(const std::vector<const LoudnessMeter *> &meters) {
    std::vector<ebur128_state *> states;
    for (const LoudnessMeter *meter : meters)
        if (meter && meter->state_) states.push_back(meter->state_->meter);
    double loudness = kSilence;
    if (states.empty() || ebur128_loudness_global_multiple(states.data(), states.size(), &loudness) != EBUR128_SUCCESS)
        return kSilence;
    return loudness;
}

}  // namespace sonvera
