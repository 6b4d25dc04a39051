/*
 * Opens one audio stream of a file through FFmpeg, settles how long it is, then hands out its
 * decoded samples block by block. Open builds a whole State and installs it only at the end, so a
 * failure leaves no file open; the accessors and ReadBlock all throw while no file is open. The
 * length comes from the stream, then the container, then format-specific header readers, then a
 * packet scan, and is then cut by encoder delay and gapless data. ReadBlock and Seek share the
 * State's pending buffer, position and end limit, and both decode through decodeUntil.
 */
#include "FfmpegReader.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "FfmpegLog.h"
#include "FfmpegReaderState.h"

namespace sonvera {

// av_strerror fills the zeroed buffer, so the text is always terminated even when it is cut to
// fit.
std::string FfmpegErrorText(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

namespace {

// Some decoders settle their sample format only once they decode; the stream
// parameters hold what probing the stream found.
int DecodedSampleBits(const AVCodecContext &decoder, const AVCodecParameters &stream) {
    // Prefers the opened decoder's view and falls back to what probing found; planar formats map
    // to their packed twin, so S32P counts as S32.
    AVSampleFormat format = decoder.sample_fmt;
    if (format == AV_SAMPLE_FMT_NONE) format = static_cast<AVSampleFormat>(stream.format);
    const int raw = decoder.bits_per_raw_sample > 0 ? decoder.bits_per_raw_sample : stream.bits_per_raw_sample;
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_DBL: return kFloatSampleBits;
    case AV_SAMPLE_FMT_NONE: return 0;
    default: {
        // 24-bit samples travel in 32-bit words.
        const int word = av_get_bytes_per_sample(format) * 8;
        // A 32-bit word with 24 raw bits gives 24; with no raw count, or one not below the word,
        // the word length itself (16 for S16, 32 for S32).
        return raw > 0 && raw < word ? raw : word;
    }
    }
}

}  // namespace

// Defined here rather than in the header because State is complete only in this file, which
// unique_ptr needs for destruction.
FfmpegReader::FfmpegReader() = default;
FfmpegReader::~FfmpegReader() = default;

void FfmpegReader::Open(const std::string &path, const char *interfaceName) {
    SilenceFfmpegLog();
    // The previous file is dropped first, so a failed Open leaves no file open.
    Close();
    interface_ = interfaceName;
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        FailReading(interface_, hr::E_FILE_NOT_FOUND_, "Cannot open \"" + path + "\": the file does not exist");
    if (std::filesystem::is_directory(status))
        FailReading(interface_, hr::E_INVALIDARG_, "Cannot open \"" + path + "\": it is a folder");
    // A pipe or a device would block the open or never end.
    if (!std::filesystem::is_regular_file(status))
        FailReading(interface_, hr::E_INVALIDARG_, "Cannot open \"" + path + "\": it is not a regular file");

    // Everything FFmpeg allocates hangs off this State, whose destructor frees it, so each
    // FailReading below releases it by unwinding.
    auto state = std::make_unique<State>();
    AVDictionary *options = nullptr;
    // Only the named file itself may be read: no network or playlist references.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // The "file:" prefix keeps a ':' in the name from being taken for a protocol.
    int err = avformat_open_input(&state->format, ("file:" + path).c_str(), nullptr, &options);
    // Options FFmpeg did not consume are left in the dictionary, so it is freed on success and on
    // failure alike.
    av_dict_free(&options);
    if (err < 0)
        FailReading(interface_, err == AVERROR(EACCES) ? hr::E_ACCESSDENIED_ : hr::E_FAIL_,
                    "Cannot open \"" + path + "\": " + FfmpegErrorText(err));
    err = avformat_find_stream_info(state->format, nullptr);
    if (err < 0) FailReading(interface_, hr::E_FAIL_, "Cannot read \"" + path + "\": " + FfmpegErrorText(err));

    const AVCodec *codec = nullptr;
    // The decoder it finds is stored in codec; a stream without one reports
    // AVERROR_DECODER_NOT_FOUND, which the message below tells apart.
    state->streamIndex = av_find_best_stream(state->format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (state->streamIndex < 0 || !codec)
        FailReading(interface_, hr::E_FAIL_,
                    "Cannot read \"" + path + "\": " +
                        (state->streamIndex == AVERROR_DECODER_NOT_FOUND ? "no decoder for its audio"
                                                                         : "no audio stream found"));
    AVStream *stream = state->format->streams[state->streamIndex];
    // Discarded streams are dropped by the demuxer, so av_read_frame mostly returns packets of the
    // chosen stream.
    for (unsigned i = 0; i < state->format->nb_streams; ++i)
        if (static_cast<int>(i) != state->streamIndex) state->format->streams[i]->discard = AVDISCARD_ALL;

    state->decoder = avcodec_alloc_context3(codec);
    if (!state->decoder) FailReading(interface_, hr::E_FAIL_, "out of memory");
    err = avcodec_parameters_to_context(state->decoder, stream->codecpar);
    if (err >= 0) {
        // Lets the decoder read packet timestamps in the stream's own units, which the skip of
        // encoder delay depends on.
        state->decoder->pkt_timebase = stream->time_base;
        err = avcodec_open2(state->decoder, codec, nullptr);
    }
    if (err < 0) FailReading(interface_, hr::E_FAIL_, "Cannot decode \"" + path + "\": " + FfmpegErrorText(err));

    // Channel count and rate come from the opened decoder, not the container, since only the
    // decoder's output is handed out.
    state->channels = state->decoder->ch_layout.nb_channels;
    state->sampleRate = state->decoder->sample_rate;
    state->sampleBits = DecodedSampleBits(*state->decoder, *stream->codecpar);
    if (state->channels <= 0 || state->sampleRate <= 0)
        FailReading(interface_, hr::E_FAIL_, "Cannot read \"" + path + "\": no channels or no sample rate");

    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        // For example a duration of 5000 in a 1/1000 time base at 44100 Hz gives 220500 frames.
        state->lengthFrames = av_rescale_q(stream->duration, stream->time_base, AVRational{1, state->sampleRate});
    } else if (state->format->duration != AV_NOPTS_VALUE && state->format->duration > 0) {
        // The container duration is in AV_TIME_BASE (microseconds): 10 s at 44100 Hz gives 441000
        // frames.
        state->lengthFrames = av_rescale(state->format->duration, state->sampleRate, AV_TIME_BASE);
    }
    state->packet = av_packet_alloc();
    state->frame = av_frame_alloc();
    if (!state->packet || !state->frame) FailReading(interface_, hr::E_FAIL_, "out of memory");
    const std::string_view demuxer = state->format->iformat->name;
    // Overrides any earlier value; a 0 from it leaves the packet scan below to find the length.
    if (demuxer == "mpc8") state->lengthFrames = MusepackSv8Samples(path);
    // The MPEG counts are at the stream's own rate, so they are used only when the decoder hands
    // out the same rate; a duration FFmpeg estimated from the bitrate marks the stream as constant
    // bitrate.
    if (demuxer == "mp3" && stream->codecpar->sample_rate == state->sampleRate) {
        const bool estimated = state->format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;
        if (const std::int64_t samples = MpegAudioSamples(path, estimated); samples > 0) state->lengthFrames = samples;
    }
    // The demuxers measure these by what the file holds; their headers say what it should.
    if (demuxer == "wav") {
        if (const WavHeaderLength header = WavDataFrames(path); header.known) {
            state->lengthFrames = header.frames;
            // FFmpeg reads the chunks after an empty data chunk as its audio.
            state->holdsNoAudio = header.frames == 0;
        }
    }
    if (demuxer == "ogg") {
        // A cut-off Ogg stream still reads to its last page; ReadBlock throws instead of ending
        // quietly.
        state->cutOff = !OggEndsWithItsLastPage(path);
        if (codec->id == AV_CODEC_ID_FLAC && stream->codecpar->sample_rate == state->sampleRate)
            if (const std::int64_t samples = FlacStreamInfoSamples(*stream->codecpar); samples > 0)
                state->lengthFrames = samples;
    }
    if (demuxer == "asf" && (codec->id == AV_CODEC_ID_WMAV1 || codec->id == AV_CODEC_ID_WMAV2)) {
        if (const std::int64_t ms = AsfPlayMilliseconds(path); ms > 0)
            state->lengthFrames = av_rescale(ms, state->sampleRate, 1000);
        // Runs on the ASF header's length when there is one, else on the container's.
        state->lengthFrames = WmaDecodedFrames(state->lengthFrames, state->sampleRate, codec->id == AV_CODEC_ID_WMAV1);
    }
    // Each source above may leave 0, so the scan is the last resort; it also rewinds the file to
    // its start.
    if (state->lengthFrames <= 0) {
        state->lengthFrames = ScanStreamLength(*state);
        // A read that failed near the end is tried again when decoding gets there.
        clearReadError(*state);
    }
    // Opus pre-skip in Ogg: 312 frames off a 48312-frame stream leaves 48000; never below 0.
    state->lengthFrames = std::max<std::int64_t>(state->lengthFrames - CountedEncoderDelay(*state), 0);
    // Without an edit list that cuts it, the encoder's padding is decoded as audio.
    if (const std::int64_t stated = ItunesGaplessLength(*state); stated > 0 && stated < state->lengthFrames)
        state->lengthFrames = stated;
    // Only MP4 with a stream duration sets a limit; endFrame 0 elsewhere means ReadBlock stops
    // only when decoding ends.
    if (LengthEndsTheAudio(*state)) state->endFrame = state->lengthFrames;
    // 441000 frames at 44100 Hz give 10000 ms.
    state->durationMs = av_rescale(state->lengthFrames, 1000, state->sampleRate);
    state_ = std::move(state);
}

void FfmpegReader::Close() { state_.reset(); }

bool FfmpegReader::IsOpen() const { return state_ != nullptr; }

int FfmpegReader::Channels() const {
    if (!state_) FailReading(interface_, hr::E_UNEXPECTED_, "no file is open");
    return state_->channels;
}

int FfmpegReader::SampleRate() const {
    if (!state_) FailReading(interface_, hr::E_UNEXPECTED_, "no file is open");
    return state_->sampleRate;
}

std::int64_t FfmpegReader::LengthFrames() const {
    if (!state_) FailReading(interface_, hr::E_UNEXPECTED_, "no file is open");
    return state_->lengthFrames;
}

std::int64_t FfmpegReader::DurationMs() const {
    if (!state_) FailReading(interface_, hr::E_UNEXPECTED_, "no file is open");
    return state_->durationMs;
}

int FfmpegReader::SampleBits() const {
    if (!state_) FailReading(interface_, hr::E_UNEXPECTED_, "no file is open");
    return state_->sampleBits;
}

SampleBlock FfmpegReader::ReadBlock(std::int64_t elementCount) {
    if (!state_) FailReading(interface_, hr::E_UNEXPECTED_, "no file is open");
    State &s = *state_;
    SampleBlock block;
    // Elements that do not fill a frame are dropped: 1001 elements of stereo ask for 500 frames.
    const std::int64_t frames = elementCount / s.channels;
    // Past endFrame, or for a WAV whose header announces no audio, the block is empty without
    // decoding.
    if (frames <= 0 || s.holdsNoAudio || (s.endFrame > 0 && s.position >= s.endFrame)) return block;
    const std::size_t wanted = static_cast<std::size_t>(frames) * s.channels;
    decodeUntil(s, wanted, interface_);
    std::size_t count = std::min(wanted, s.pendingCount());
    // Decoded audio is handed out before a read error is raised, so only an empty result throws.
    if (count == 0 && s.readError < 0) throwReadError(s, interface_);
    if (count == 0 && s.cutOff) throwCutOff(s, interface_);
    // Trims at the end limit: at frame 990 with endFrame 1000 in stereo, at most 20 elements go
    // out.
    if (s.endFrame > 0)
        count = std::min(count, static_cast<std::size_t>(std::max<std::int64_t>(s.endFrame - s.position, 0)) *
                                    static_cast<std::size_t>(s.channels));
    const auto first = s.pending.begin() + static_cast<std::ptrdiff_t>(s.pendingOffset);
    block.samples.assign(first, first + static_cast<std::ptrdiff_t>(count));
    s.pendingOffset += count;
    // count is a whole number of frames here, since wanted is and the end limit is too.
    s.position += static_cast<std::int64_t>(count) / s.channels;
    // Once everything pending has been handed out, the buffer is emptied so it does not grow with
    // each block.
    if (s.pendingOffset == s.pending.size()) {
        s.pending.clear();
        s.pendingOffset = 0;
    }
    return block;
}

}  // namespace sonvera
