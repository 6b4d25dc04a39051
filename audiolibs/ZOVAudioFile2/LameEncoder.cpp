/*
 * Encodes MP3 with LAME and writes it to a file. The constructor configures the encoder. Open
 * creates the file and may first write a reserved ID3v2 tag. Encode feeds planar float blocks.
 * Finish flushes, writes LAME's info tag over the placeholder frame at the start of the audio and
 * closes the file. The calls must come in that order.
 */
#include "LameEncoder.h"

#include <lame/lame.h>

#include <mutex>

#include "Id3Reserve.h"
#include "components/ComponentError.h"

namespace sonvera {

namespace {

// Every LAME error becomes a ComponentError whose text carries LAME's negative code.
[[noreturn]] void Fail(const char *what, int code) {
    throw ComponentError(hr::E_FAIL_, "AudioFile2", std::string(what) + " (error " + std::to_string(code) + ")");
}

// One channel is mono whatever the mode. Mode 3 maps to joint stereo here, and its forcing is set
// separately by the constructor.
MPEG_mode ModeOf(const LameSettings &s) {
    if (s.channels == 1) return MONO;
    switch (s.channelMode) {
    case 1: return STEREO;
    case 4: return DUAL_CHANNEL;
    default: return JOINT_STEREO;  // 2 joint, 3 forced joint
    }
}

}  // namespace

void LameEncoder::LameClose::operator()(lame_global_struct *lame) const { lame_close(lame); }

LameEncoder::LameEncoder(const OutputPlan &plan) : channels_(plan.channels), reserveId3v2_(plan.reserveId3v2) {
    const LameSettings &s = plan.mp3;
    // LAME fills tables shared by every instance while it sets one up; two
    // set-ups at once would write them together.
    static std::mutex setUp;
    // The lock is held until the constructor ends, so lame_init_params is covered too.
    std::lock_guard lock(setUp);
    lame_.reset(lame_init());
    if (!lame_) ThrowUnsupported("LAME could not start");
    lame_global_struct *lame = lame_.get();
    lame_set_in_samplerate(lame, s.sampleRate);
    lame_set_out_samplerate(lame, s.sampleRate);
    lame_set_num_channels(lame, s.channels);
    lame_set_mode(lame, ModeOf(s));
    if (s.channels == 2 && s.channelMode == 3) lame_set_force_ms(lame, 1);
    if (s.vbr()) {
        lame_set_VBR(lame, vbr_mtrh);
        lame_set_VBR_q(lame, s.vbrQuality);
        lame_set_VBR_max_bitrate_kbps(lame, s.maxBitrate);
    } else {
        lame_set_VBR(lame, vbr_off);
        lame_set_brate(lame, s.bitrate);
    }
    // Tags are written afterwards by the tag component; the Xing/LAME frame
    // carries frame count, delay and padding so decoders know the length.
    lame_set_write_id3tag_automatic(lame, 0);
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0) ThrowUnsupported("LAME refuses these MP3 parameters");
}

LameEncoder::~LameEncoder() = default;

void LameEncoder::Open(const std::string &path) {
    file_.open(path);
    if (reserveId3v2_) {
        const auto tag = ReservedId3v2Tag(std::string("LAME ") + get_lame_version());
        file_.write(tag.data(), tag.size());
        // The tag is 4096 bytes, so the first audio frame, and later the info tag, starts at
        // offset 4096; without the tag the offset stays 0.
        audioStart_ = static_cast<std::int64_t>(tag.size());
    }
}

void LameEncoder::Encode(const std::uint8_t *const *planes, int frames) {
    const auto *left = reinterpret_cast<const float *>(planes[0]);
    // A mono stream passes its one plane as both sides, so no null pointer reaches LAME.
    const auto *right = channels_ > 1 ? reinterpret_cast<const float *>(planes[1]) : left;
    // This is the worst case LAME allows for: 1152 frames need 1152 + 288 + 7200 = 8640 bytes.
    buffer_.resize(frames + frames / 4 + 7200);
    const int bytes = lame_encode_buffer_ieee_float(lame_.get(), left, right, frames, buffer_.data(),
                                                    static_cast<int>(buffer_.size()));
    if (bytes < 0) Fail("LAME failed to encode", bytes);
    file_.write(buffer_.data(), bytes);
}

void LameEncoder::Finish() {
    buffer_.resize(7200);
    const int bytes = lame_encode_flush(lame_.get(), buffer_.data(), static_cast<int>(buffer_.size()));
    if (bytes < 0) Fail("LAME failed to finish", bytes);
    file_.write(buffer_.data(), bytes);
    // The first frame of the audio was a placeholder for this tag.
    const std::size_t tagSize = lame_get_lametag_frame(lame_.get(), buffer_.data(), buffer_.size());
    // A size of zero means there is no tag, and a size beyond the buffer is skipped rather than
    // read past its end.
    if (tagSize > 0 && tagSize <= buffer_.size()) file_.writeAt(audioStart_, buffer_.data(), tagSize);
    file_.close();
}

}  // namespace sonvera
