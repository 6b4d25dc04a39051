// Decoding packets into interleaved float samples at the source's channel count.
#include <algorithm>
#include <cstdio>

#include "FfmpegReaderState.h"

namespace sonvera {

namespace {

// Appends what the converter gives for `frames` input frames (null: its held-back frames).
int appendConverted(FfmpegReader::State &s, const std::uint8_t *const *input, int frames) {
    const int room = s.resampler->room(frames);
    if (room <= 0) return 0;
    const std::size_t before = s.pending.size();
    s.pending.resize(before + static_cast<std::size_t>(room) * s.channels);
    auto *out = reinterpret_cast<std::uint8_t *>(s.pending.data() + before);
    const int produced = s.resampler->convert(&out, room, input, frames);
    s.pending.resize(before + static_cast<std::size_t>(produced) * s.channels);
    return produced;
}

// The end of the file, or data the demuxer gives up on, ends the input quietly
// as a damaged source always did; a failed read of the file is remembered.
void endInput(FfmpegReader::State &s) {
    const int ioError = s.format->pb ? s.format->pb->error : 0;
    if (ioError < 0 && ioError != AVERROR_EOF) s.readError = ioError;
    s.inputDone = true;
    avcodec_send_packet(s.decoder, nullptr);
}

// Converts the decoder's current frame and appends it to the pending samples,
// dropping the frames a seek still has to skip; a new converter is made
// whenever the frame's format changes.
void appendDecodedFrame(FfmpegReader::State &s, const std::string &interfaceName) {
    AVFrame *f = s.frame;
    s.decodedAny = true;
    const auto format = static_cast<AVSampleFormat>(f->format);
    // Frames wholly before a seek's target need no conversion.
    if (s.discardFrames >= f->nb_samples && f->sample_rate == s.sampleRate) {
        s.discardFrames -= f->nb_samples;
        return;
    }
    OwnedChannelLayout inLayout;
    if (f->ch_layout.nb_channels > 0)
        av_channel_layout_copy(&inLayout.value, &f->ch_layout);
    else
        av_channel_layout_default(&inLayout.value, s.channels);
    const int inRate = f->sample_rate > 0 ? f->sample_rate : s.sampleRate;
    if (!s.resampler || !s.resampler->takes(inLayout.value, format, inRate)) {
        s.resampler.reset();
        s.resampler = std::make_unique<Resampler>(inLayout.value, format, inRate, s.channels, AV_SAMPLE_FMT_FLT,
                                                  s.sampleRate, Resampler::Mix::ByLayout, interfaceName);
    }
    if (s.pendingOffset > 0) {
        s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(s.pendingOffset));
        s.pendingOffset = 0;
    }
    const std::size_t before = s.pending.size();
    const int produced = appendConverted(s, f->extended_data, f->nb_samples);
    if (s.discardFrames > 0 && produced > 0) {
        const std::int64_t drop = std::min<std::int64_t>(s.discardFrames, produced);
        s.pending.erase(s.pending.begin() + static_cast<std::ptrdiff_t>(before),
                        s.pending.begin() + static_cast<std::ptrdiff_t>(before + drop * s.channels));
        s.discardFrames -= drop;
    }
}

}  // namespace

void decodeUntil(FfmpegReader::State &s, std::size_t wanted, const std::string &interfaceName) {
    while ((s.pendingCount() < wanted || s.discardFrames > 0) && !s.decoderDone) {
        int err = avcodec_receive_frame(s.decoder, s.frame);
        if (err >= 0) {
            appendDecodedFrame(s, interfaceName);
            av_frame_unref(s.frame);
            continue;
        }
        if (err == AVERROR_EOF || s.inputDone) {
            // Drained, or nothing more can come out once the drain was asked for.
            s.decoderDone = true;
            break;
        }
        // EAGAIN wants the next packet; a broken frame is skipped the same way.
        err = av_read_frame(s.format, s.packet);
        if (err < 0) {
            endInput(s);
            continue;
        }
        if (s.packet->stream_index == s.streamIndex) {
            // Corrupt packets are dropped; the decoder goes on with the next one.
            avcodec_send_packet(s.decoder, s.packet);
        }
        av_packet_unref(s.packet);
    }
    if (s.decoderDone && s.resampler && s.discardFrames == 0) {
        // Flush what the converter still holds (only when rates differ).
        appendConverted(s, nullptr, 0);
    }
}

void clearReadError(FfmpegReader::State &s) {
    s.readError = 0;
    if (s.format->pb) s.format->pb->error = 0;
}

namespace {

// HH:MM:SS.d of the current position, tenths cut off.
std::string PositionText(const FfmpegReader::State &s) {
    const long long tenths = s.position * 10 / s.sampleRate;
    char at[32];
    std::snprintf(at, sizeof at, "%02lld:%02lld:%02lld.%lld", tenths / 36000, tenths / 600 % 60, tenths / 10 % 60,
                  tenths % 10);
    return at;
}

}  // namespace

void throwReadError(const FfmpegReader::State &s, const std::string &interfaceName) {
    FailReading(interfaceName, hr::E_FAIL_, "Read error at " + PositionText(s) + ": " + FfmpegErrorText(s.readError));
}

void throwCutOff(const FfmpegReader::State &s, const std::string &interfaceName) {
    FailReading(interfaceName, hr::E_SOURCE_CUT_OFF_,
                "The source ends at " + PositionText(s) + ", before the end of its stream");
}

}  // namespace sonvera
