#pragma once

#include <memory>
#include <vector>

#include "components/EncoderInputTap.h"

namespace sonvera {

// Measures an output as its encoder takes it, by ITU-R BS.1770 / EBU R128:
// integrated loudness and true peak, with libebur128.
class LoudnessMeter final : public SampleObserver {
public:
    // `dualMono`: a one-channel programme is measured as played on two
    // speakers, as it is once written as stereo.
    explicit LoudnessMeter(bool dualMono = false);
    ~LoudnessMeter() override;
    LoudnessMeter(const LoudnessMeter &) = delete;
    LoudnessMeter &operator=(const LoudnessMeter &) = delete;

    void Observe(const float *interleaved, int frames, int channels, int rate) override;

    // Whether any audio was measured.
    bool measured() const { return state_ != nullptr; }
    // In LUFS; minus infinity for silence or nothing measured.
    double IntegratedLoudness() const;
    // The highest true peak of any channel, 1.0 at full scale.
    double TruePeak() const;

    // The integrated loudness of several measures together, as of one programme (an album).
    static double IntegratedLoudness(const std::vector<const LoudnessMeter *> &meters);

private:
    // libebur128's state, whose type has no name to declare ahead.
    struct State;
    std::unique_ptr<State> state_;
    bool dualMono_;
};

}  // namespace sonvera
