// Decoding packets into interleaved float samples at the source's channel count.
#include <algorithm>

#include "FfmpegReaderState.h"

namespace sonvera {

// Reconfigures the converter whenever the frame's format changes.
void AppendDecodedFrame(FfmpegReader::State &s, const std::string &interfaceName) {
    AVFrame *f = s.frame;
    const auto format = static_cast<AVSampleFormat>(f->format);
    if (!s.resampler || format != s.swrInFormat || f->sample_rate != s.swrInRate ||
        av_channel_layout_compare(&f->ch_layout, &s.swrInLayout) != 0) {
        swr_free(&s.resampler);
        AVChannelLayout outLayout{};
        av_channel_layout_default(&outLayout, s.channels);
        AVChannelLayout inLayout{};
        if (f->ch_layout.nb_channels > 0)
            av_channel_layout_copy(&inLayout, &f->ch_layout);
        else
            av_channel_layout_default(&inLayout, s.channels);
        int err = swr_alloc_set_opts2(&s.resampler, &outLayout, AV_SAMPLE_FMT_FLT, s.sampleRate,
                                      &inLayout, format, f->sample_rate > 0 ? f->sample_rate : s.sampleRate,
                                      0, nullptr);
        if (err >= 0) err = swr_init(s.resampler);
        av_channel_layout_uninit(&outLayout);
        av_channel_layout_uninit(&s.swrInLayout);
        s.swrInLayout = inLayout;
        s.swrInFormat = format;
        s.swrInRate = f->sample_rate;
        if (err < 0) {
            swr_free(&s.resampler);
            throw ComponentError(hr::E_FAIL_, interfaceName,
                                 "Cannot convert the decoded samples: " + FfmpegErrorText(err));
        }
    }
    const int capacity = swr_get_out_samples(s.resampler, f->nb_samples);
    if (capacity <= 0) return;
    if (s.pendingOffset > 0) {
        s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(s.pendingOffset));
        s.pendingOffset = 0;
    }
    const std::size_t before = s.pending.size();
    s.pending.resize(before + static_cast<std::size_t>(capacity) * s.channels);
    auto *out = reinterpret_cast<uint8_t *>(s.pending.data() + before);
    const int produced =
        swr_convert(s.resampler, &out, capacity, const_cast<const uint8_t **>(f->extended_data), f->nb_samples);
    s.pending.resize(before + static_cast<std::size_t>(std::max(produced, 0)) * s.channels);
    if (s.discardFrames > 0 && produced > 0) {
        const std::int64_t drop = std::min<std::int64_t>(s.discardFrames, produced);
        s.pending.erase(s.pending.begin() + static_cast<std::ptrdiff_t>(before),
                        s.pending.begin() + static_cast<std::ptrdiff_t>(before + drop * s.channels));
        s.discardFrames -= drop;
    }
}

void DecodeUntil(FfmpegReader::State &s, std::size_t wanted, const std::string &interfaceName) {
    while (s.pendingCount() < wanted && !s.decoderDone) {
        int err = avcodec_receive_frame(s.decoder, s.frame);
        if (err >= 0) {
            AppendDecodedFrame(s, interfaceName);
            av_frame_unref(s.frame);
            continue;
        }
        if (err == AVERROR_EOF) {
            s.decoderDone = true;
            break;
        }
        if (err != AVERROR(EAGAIN)) {
            // A broken frame: skip it and go on with the next packet.
            if (s.inputDone) {
                s.decoderDone = true;
                break;
            }
        }
        if (s.inputDone) {
            // EAGAIN after the drain was requested cannot make progress.
            s.decoderDone = true;
            break;
        }
        err = av_read_frame(s.format, s.packet);
        if (err < 0) {
            // End of file, or a read error: decode what the decoder still holds.
            s.inputDone = true;
            avcodec_send_packet(s.decoder, nullptr);
            continue;
        }
        if (s.packet->stream_index == s.streamIndex) {
            err = avcodec_send_packet(s.decoder, s.packet);
            // Corrupt packets are dropped; the decoder goes on with the next one.
            (void)err;
        }
        av_packet_unref(s.packet);
    }
    if (s.decoderDone && s.resampler) {
        // Flush what the converter still holds (only when rates differ).
        const int capacity = swr_get_out_samples(s.resampler, 0);
        if (capacity > 0) {
            const std::size_t before = s.pending.size();
            s.pending.resize(before + static_cast<std::size_t>(capacity) * s.channels);
            auto *out = reinterpret_cast<uint8_t *>(s.pending.data() + before);
            const int produced = swr_convert(s.resampler, &out, capacity, nullptr, 0);
            s.pending.resize(before + static_cast<std::size_t>(std::max(produced, 0)) * s.channels);
        }
    }
}

}  // namespace sonvera
