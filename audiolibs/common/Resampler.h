#pragma once

#include <cstdint>
#include <string>

#include "FfmpegHandles.h"

namespace sonvera {

// One libswresample conversion of sample format, rate and channel count.
class Resampler {
public:
    // How channels are mixed when the counts differ.
    enum class Mix {
        // libswresample's own matrix, which follows the channel layouts.
        ByLayout,
        // Mono spread to both sides at full level, stereo averaged to mono,
        // and otherwise the standard downmix: centre and surrounds at -3 dB,
        // LFE left out, never scaled down as a whole, so the front channels
        // keep their level. Such a sum can pass full scale (loudestMix()).
        Standard,
    };

    // Throws ComponentError for the given interface when libswresample refuses.
    // A rate change goes through the soxr engine at very high precision, which
    // keeps aliases and images out of the top octave and the passband flat.
    // With `ditherBits` > 0, integer output gets TPDF dither at that word
    // length (16 for 16-bit samples, 24 for 24 bits carried in 32).
    Resampler(const AVChannelLayout &inLayout, AVSampleFormat inFormat, int inRate, int outChannels,
              AVSampleFormat outFormat, int outRate, Mix mix, const std::string &interfaceName, int ditherBits = 0);

    // With Mix::Standard, the largest sum of weights into one output
    // channel: above 1, loud input can come out past full scale. 1 otherwise.
    double loudestMix() const { return loudestMix_; }
    // The same for a standard mix of the layout into `outChannels`, without a resampler.
    static double loudestStandardMix(const AVChannelLayout &inLayout, int outChannels);

    // Whether input of this kind needs no other resampler.
    bool takes(const AVChannelLayout &layout, AVSampleFormat format, int rate) const;

    // Room a conversion of `frames` input frames may need; 0 asks for the
    // room of the frames held back.
    int room(int frames) const;
    // Converts `frames` frames into `out` (at most `room` frames); a null
    // input flushes the frames held back. Returns the frames written.
    int convert(std::uint8_t *const *out, int room, const std::uint8_t *const *in, int frames);
    // Forgets the frames held back (after a seek).
    void reset();

private:
    [[noreturn]] void fail(int error) const;

    SwrContextPtr context_;
    OwnedChannelLayout inLayout_;
    AVSampleFormat inFormat_;
    int inRate_;
    double loudestMix_ = 1;
    std::string interface_;
};

}  // namespace sonvera
