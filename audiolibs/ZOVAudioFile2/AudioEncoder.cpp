/*
 * Chooses the encoder class for a plan and builds the ComponentError messages that encoders throw.
 * The Lame and Vorbis routes have their own classes. The FFmpeg route, and any route value outside
 * the switch, fall through to FfmpegEncoder.
 */
#include "AudioEncoder.h"

#include "FfmpegEncoder.h"
#include "LameEncoder.h"
#include "VorbisEncoder.h"
#include "components/ComponentError.h"

namespace sonvera {

std::unique_ptr<AudioEncoder> MakeEncoder(const OutputPlan &plan) {
    if (!plan.supported()) ThrowUnsupported(plan.unsupported);
    switch (plan.route) {
    case EncoderRoute::Lame: return std::make_unique<LameEncoder>(plan);
    case EncoderRoute::Vorbis: return std::make_unique<VorbisEncoder>(plan);
    case EncoderRoute::Ffmpeg: break;
    }
    return std::make_unique<FfmpegEncoder>(plan);
}

void ThrowWriteError(const std::string &path, const std::string &reason) {
    throw ComponentError(hr::E_FAIL_, "AudioFile2", "Cannot write \"" + path + "\": " + reason);
}

void ThrowUnsupported(const std::string &reason) { throw ComponentError(hr::E_INVALIDARG_, "AudioFile2", reason); }

}  // namespace sonvera
