#include "LameEncoder.h"

#include <lame/lame.h>

#include "Id3Reserve.h"
#include "components/ComponentError.h"

namespace sonvera {

namespace {

[[noreturn]] void Fail(const char *what, int code) {
    throw ComponentError(hr::E_FAIL_, "AudioFile2", std::string(what) + " (error " + std::to_string(code) + ")");
}

MPEG_mode ModeOf(const LameSettings &s) {
    if (s.channels == 1) return MONO;
    switch (s.channelMode) {
    case 1: return STEREO;
    case 4: return DUAL_CHANNEL;
    default: return JOINT_STEREO;  // 2 joint, 3 forced joint
    }
}

}  // namespace

LameEncoder::LameEncoder(const OutputPlan &plan) : channels_(plan.channels), reserveId3v2_(plan.reserveId3v2) {
    const LameSettings &s = plan.mp3;
    lame_ = lame_init();
    if (!lame_) ThrowUnsupported("LAME could not start");
    lame_set_in_samplerate(lame_, s.sampleRate);
    lame_set_out_samplerate(lame_, s.sampleRate);
    lame_set_num_channels(lame_, s.channels);
    lame_set_mode(lame_, ModeOf(s));
    if (s.channels == 2 && s.channelMode == 3) lame_set_force_ms(lame_, 1);
    if (s.vbr()) {
        lame_set_VBR(lame_, vbr_mtrh);
        lame_set_VBR_q(lame_, s.vbrQuality);
        lame_set_VBR_max_bitrate_kbps(lame_, s.maxBitrate);
    } else {
        lame_set_VBR(lame_, vbr_off);
        lame_set_brate(lame_, s.bitrate);
    }
    // Tags are written afterwards by the tag component; the Xing/LAME frame
    // carries frame count, delay and padding so decoders know the length.
    lame_set_write_id3tag_automatic(lame_, 0);
    lame_set_bWriteVbrTag(lame_, 1);
    if (lame_init_params(lame_) < 0) ThrowUnsupported("LAME refuses these MP3 parameters");
}

LameEncoder::~LameEncoder() {
    if (lame_) lame_close(lame_);
}

void LameEncoder::Open(const std::string &path) {
    file_.Open(path);
    created_ = true;
    if (reserveId3v2_) {
        const auto tag = ReservedId3v2Tag(std::string("LAME ") + get_lame_version());
        file_.Write(tag.data(), tag.size());
        audioStart_ = static_cast<long>(tag.size());
    }
}

void LameEncoder::Encode(const std::uint8_t *const *planes, int frames) {
    const auto *left = reinterpret_cast<const float *>(planes[0]);
    const auto *right = channels_ > 1 ? reinterpret_cast<const float *>(planes[1]) : left;
    buffer_.resize(frames + frames / 4 + 7200);
    const int bytes = lame_encode_buffer_ieee_float(lame_, left, right, frames, buffer_.data(),
                                                    static_cast<int>(buffer_.size()));
    if (bytes < 0) Fail("LAME failed to encode", bytes);
    file_.Write(buffer_.data(), bytes);
}

void LameEncoder::Finish() {
    buffer_.resize(7200);
    const int bytes = lame_encode_flush(lame_, buffer_.data(), static_cast<int>(buffer_.size()));
    if (bytes < 0) Fail("LAME failed to finish", bytes);
    file_.Write(buffer_.data(), bytes);
    // The first frame of the audio was a placeholder for this tag.
    const std::size_t tagSize = lame_get_lametag_frame(lame_, buffer_.data(), buffer_.size());
    if (tagSize > 0 && tagSize <= buffer_.size()) file_.WriteAt(audioStart_, buffer_.data(), tagSize);
    file_.Close();
}

}  // namespace sonvera
