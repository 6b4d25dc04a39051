/*
 * The constructor configures libvorbis from the plan and starts analysis; Open creates the file,
 * seeds an Ogg stream and writes the three header packets on pages of their own; Encode copies
 * planar float frames into the analysis buffer and turns finished blocks into packets and pages;
 * Finish marks the end of stream, flushes the last pages and closes. The calls must come in that
 * order. Codec owns all libvorbis and libogg state, and its flags let the destructor clear only
 * what was initialized, even when the constructor throws partway.
 */
#include "VorbisEncoder.h"

#include <vorbis/vorbisenc.h>

#include <cstring>
#include <random>

namespace sonvera {

struct VorbisEncoder::Codec {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    bool dspReady = false;
    bool streamReady = false;

    Codec() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Codec() {
        // The stream is cleared only after Open set it up, and the block before the DSP state it
        // belongs to.
        if (streamReady) ogg_stream_clear(&stream);
        if (dspReady) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

namespace {

std::string Describe(const OutputPlan &plan) {
    // Any channel count other than 1 is described as stereo.
    return std::to_string(plan.sampleRate) + " Hz " + (plan.channels == 1 ? "mono" : "stereo");
}

// Probes a throwaway vorbis_info with only an average bitrate, no bounds; both setup steps must
// succeed.
bool ManagedBitrateWorks(const OutputPlan &plan, long kbps) {
    vorbis_info info;
    vorbis_info_init(&info);
    const bool works = vorbis_encode_setup_managed(&info, plan.channels, plan.sampleRate, -1, kbps * 1000, -1) == 0 &&
                       vorbis_encode_setup_init(&info) == 0;
    vorbis_info_clear(&info);
    return works;
}

// Which of the usual bitrates libvorbis manages at this rate and channel count.
std::string BitrateRangeHint(const OutputPlan &plan) {
    // Every offered bitrate is probed; the first success becomes the lowest and the last the
    // highest, so if only 32 to 128 work the hint reads "(32–128 kbps work there)" and gaps inside
    // the range are not shown.
    static const long offered[] = {8, 16, 24, 32, 48, 56, 64, 96, 112, 128, 160, 192, 224, 256, 320};
    long lowest = 0, highest = 0;
    for (long kbps : offered) {
        if (!ManagedBitrateWorks(plan, kbps)) continue;
        if (!lowest) lowest = kbps;
        highest = kbps;
    }
    if (!lowest) return " (no bitrate mode exists there; quality mode does)";
    return " (" + std::to_string(lowest) + "\u2013" + std::to_string(highest) + " kbps work there)";
}

// Configures quality or bitrate management; returns the reason when libvorbis refuses.
std::string Configure(vorbis_info &info, const OutputPlan &plan) {
    // Bounds count as given when either the minimum or the maximum is positive.
    const bool bounded = plan.vorbisMin > 0 || plan.vorbisMax > 0;
    // A quality of 0 or more selects quality mode; a negative quality selects bitrate management.
    if (plan.vorbisQuality >= 0) {
        if (vorbis_encode_setup_vbr(&info, plan.channels, plan.sampleRate, plan.vorbisQuality) != 0)
            return "Vorbis has no quality mode for " + Describe(plan);
        if (bounded) {
            ovectl_ratemanage2_arg manage{};
            // Reading the current settings first leaves every field not set below as libvorbis
            // chose it.
            vorbis_encode_ctl(&info, OV_ECTL_RATEMANAGE2_GET, &manage);
            manage.management_active = 1;
            // The plan holds bits per second and the manager takes kbps; an unset bound is passed
            // as 0.
            manage.bitrate_limit_min_kbps = plan.vorbisMin > 0 ? plan.vorbisMin / 1000 : 0;
            manage.bitrate_limit_max_kbps = plan.vorbisMax > 0 ? plan.vorbisMax / 1000 : 0;
            manage.bitrate_average_kbps = 0;
            manage.bitrate_average_damping = 1.5;
            // The reservoir holds one second at the maximum bitrate, or at the minimum when there
            // is no maximum: a 192000 bit/s maximum gives 192000 bits.
            const long span = plan.vorbisMax > 0 ? plan.vorbisMax : plan.vorbisMin;
            manage.bitrate_limit_reservoir_bits = span;
            manage.bitrate_limit_reservoir_bias = 0.1;
            if (vorbis_encode_ctl(&info, OV_ECTL_RATEMANAGE2_SET, &manage) != 0)
                return "Vorbis cannot bound this quality to these bitrates";
        }
    } else if (vorbis_encode_setup_managed(&info, plan.channels, plan.sampleRate, plan.vorbisMax, plan.vorbisNominal,
                                           plan.vorbisMin) != 0) {
        return "Vorbis cannot encode " + Describe(plan) + " at " + std::to_string(plan.vorbisNominal / 1000) + " kbps" +
               BitrateRangeHint(plan);
    } else if (!bounded) {
        // A nominal bitrate alone is met by the encoder's own estimate, as oggenc and FFmpeg do it: the
        // bitrate manager costs twice the encoding time and is only needed to hold bounds.
        vorbis_encode_ctl(&info, OV_ECTL_RATEMANAGE2_SET, nullptr);
    }
    // Finalizes the setup; every encode_ctl change has to come before this.
    if (vorbis_encode_setup_init(&info) != 0) return "Vorbis refuses these parameters for " + Describe(plan);
    return {};
}

}  // namespace

VorbisEncoder::VorbisEncoder(const OutputPlan &plan) : codec_(std::make_unique<Codec>()), channels_(plan.channels) {
    const std::string refusal = Configure(codec_->info, plan);
    // A refusal from libvorbis becomes the unsupported error, and Codec clears what was already
    // initialized.
    if (!refusal.empty()) ThrowUnsupported(refusal);
    if (vorbis_analysis_init(&codec_->dsp, &codec_->info) != 0) ThrowUnsupported("Vorbis could not start");
    vorbis_block_init(&codec_->dsp, &codec_->block);
    // Set only after both the analysis state and the block exist, so the destructor never clears a
    // half-built pair.
    codec_->dspReady = true;
}

VorbisEncoder::~VorbisEncoder() = default;

void VorbisEncoder::Open(const std::string &path) {
    file_.open(path);
    // The random serial number is masked so it stays a non-negative int.
    ogg_stream_init(&codec_->stream, static_cast<int>(std::random_device{}() & 0x7fffffff));
    codec_->streamReady = true;
    ogg_packet id, comments, books;
    // Produces the identification, comment and codebook packets, in the order they enter the
    // stream; the comment holds no tags.
    vorbis_analysis_headerout(&codec_->dsp, &codec_->comment, &id, &comments, &books);
    ogg_stream_packetin(&codec_->stream, &id);
    ogg_stream_packetin(&codec_->stream, &comments);
    ogg_stream_packetin(&codec_->stream, &books);
    // Audio starts on a page of its own.
    WritePages(true);
}

void VorbisEncoder::Encode(const std::uint8_t *const *planes, int frames) {
    // Asks for room for `frames` frames in each channel and fills it from one float plane per
    // channel, matching the planar float format the encoder declares.
    float **buffer = vorbis_analysis_buffer(&codec_->dsp, frames);
    for (int c = 0; c < channels_; ++c) std::memcpy(buffer[c], planes[c], sizeof(float) * frames);
    vorbis_analysis_wrote(&codec_->dsp, frames);
    DrainBlocks();
}

void VorbisEncoder::Finish() {
    // Writing zero frames marks the end of stream, so the remaining blocks, the last one included,
    // come out.
    vorbis_analysis_wrote(&codec_->dsp, 0);
    DrainBlocks();
    // Forces out the final partial page, which pageout would hold back.
    WritePages(true);
    file_.close();
}

void VorbisEncoder::DrainBlocks() {
    ogg_packet packet;
    // Each ready block is analysed and passed through the bitrate manager, which may hold packets
    // back until enough blocks have arrived.
    while (vorbis_analysis_blockout(&codec_->dsp, &codec_->block) == 1) {
        vorbis_analysis(&codec_->block, nullptr);
        vorbis_bitrate_addblock(&codec_->block);
        while (vorbis_bitrate_flushpacket(&codec_->dsp, &packet) == 1) ogg_stream_packetin(&codec_->stream, &packet);
    }
    // Only full pages are written while encoding.
    WritePages(false);
}

void VorbisEncoder::WritePages(bool flush) {
    ogg_page page;
    // Flush emits every buffered packet even on a partial page; pageout emits only pages that are
    // full.
    while (flush ? ogg_stream_flush(&codec_->stream, &page) : ogg_stream_pageout(&codec_->stream, &page)) {
        file_.write(page.header, page.header_len);
        file_.write(page.body, page.body_len);
    }
}

}  // namespace sonvera
