/*
 * Holds the parameters of the next output, plans and opens an encoder for them, and pushes sample
 * blocks through a SampleStage that converts channels, rate and format, with optional dither,
 * before the encoder. Set* calls only edit the request. Create plans it, opens the encoder's file
 * and builds the stage; SetInputFormat, called before or after Create, tells the stage what
 * arrives; Write and Close feed and finish it. Each step on an open output runs through Guarded,
 * so a failure drops the encoder and stage and removes a regular output file before the error goes
 * on.
 */
#include "OutputWriter.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "AudioEncoder.h"
#include "FloatSamples.h"
#include "OutputPlan.h"
#include "SampleStage.h"
#include "components/ComponentError.h"

namespace sonvera {

namespace {

constexpr int kChunkFrames = 4096;  // per call for encoders that take any count

[[noreturn]] void Refuse(HRESULT result, const std::string &reason) {
    throw ComponentError(result, "AudioFile2", reason);
}

// Only a regular file is ours to remove; a device given as the path stays.
void RemoveOutputFile(const std::string &path) {
    // Errors are ignored, so a missing or unreadable path leaves nothing to remove. symlink_status
    // looks at a link itself, so a symbolic link is never a regular file here and stays.
    std::error_code ignored;
    const std::filesystem::path file(path);
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ignored)))
        std::filesystem::remove(file, ignored);
}

// The significant bits of the samples the encoder takes; 0 for floating
// point, which keeps whatever it is given.
int OutputSampleBits(const OutputPlan &plan, AVSampleFormat format) {
    // Planar and packed layouts count alike; for example, AV_SAMPLE_FMT_S16P gives 16.
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8: return 8;
    case AV_SAMPLE_FMT_S16: return 16;
    case AV_SAMPLE_FMT_S32:
        // 24-bit PCM and lossless codecs take their samples in 32-bit words.
        return plan.bitsPerSample == 24 || std::string_view(plan.encoderName).starts_with("pcm_s24") ? 24 : 32;
    default: return 0;
    }
}

}  // namespace

struct OutputWriter::State {
    OutputRequest request;
    int inputChannels = 0;  // announced before CreateOutput, kept for it
    int inputRate = 0;
    int inputBits = 0;

    // The open output.
    std::string path;
    std::unique_ptr<AudioEncoder> encoder;
    std::unique_ptr<SampleStage> stage;
    int outputBits = 0;
    int outputChannels = 0;
    int outputRate = 0;
    SampleObserver *observer = nullptr;
    std::vector<float> observed;  // the observer's frames, as interleaved float

    // Dither only where words get shorter: the same length stays bit-exact.
    // A rate change or a mix to fewer channels leaves samples between the
    // source's steps, as long as float ones.
    int DitherBits() const {
        // Examples: 24-bit input into 16-bit output at the same rate and channels dithers to 16,
        // while 16 into 16 gives 0. After a rate change the input counts as float and dithers
        // whenever kFloatSampleBits exceeds the output's bits. Unknown input bits (0) or float
        // output (0) never dither.
        const bool reworked = inputRate != outputRate || inputChannels > outputChannels;
        const int bits = reworked && inputBits > 0 ? kFloatSampleBits : inputBits;
        return outputBits > 0 && bits > outputBits ? outputBits : 0;
    }

    // The earlier request's fields are not cleared, so values from previous Set* calls, such as a
    // WMA mode and then a profile, stay alongside the new ones.
    OutputRequest &Start(OutputFormat format) {
        request.format = format;
        return request;
    }
};

OutputWriter::OutputWriter() : state_(std::make_unique<State>()) {}

OutputWriter::~OutputWriter() {
    if (IsOpen()) {
        try {
            Close();
        } catch (const ComponentError &) {
            // Close already removed the unfinished file.
        }
    }
}

void OutputWriter::SetWavPcm(int sampleRate, int channels, int bitsPerSample) {
    auto &r = state_->Start(OutputFormat::Wav);
    r.wavEncoding = WavEncoding::Pcm;
    r.sampleRate = sampleRate;
    r.channels = channels;
    r.bitsPerSample = bitsPerSample;
}

void OutputWriter::SetWavAdpcm(int sampleRate, int channels) {
    auto &r = state_->Start(OutputFormat::Wav);
    r.wavEncoding = WavEncoding::Adpcm;
    r.sampleRate = sampleRate;
    r.channels = channels;
}

void OutputWriter::SetWavGsm(int sampleRate) {
    auto &r = state_->Start(OutputFormat::Wav);
    r.wavEncoding = WavEncoding::Gsm;
    r.sampleRate = sampleRate;
    r.channels = 1;
}

void OutputWriter::SetWavDsp() {
    auto &r = state_->Start(OutputFormat::Wav);
    r.wavEncoding = WavEncoding::Dsp;
    // Sets a fixed rate and one channel, whatever was set before.
    r.sampleRate = 8000;
    r.channels = 1;
}

void OutputWriter::SetMp2(int sampleRate, int bitrate, int channels) {
    auto &r = state_->Start(OutputFormat::Mp2);
    r.sampleRate = sampleRate;
    r.bitrate = bitrate;
    r.channels = channels;
}

void OutputWriter::SetMp3(const LameSettings &settings) { state_->Start(OutputFormat::Mp3).mp3 = settings; }

void OutputWriter::SetOgg(int sampleRate, int channels, int nominal, int minimum, int maximum, int quality) {
    auto &r = state_->Start(OutputFormat::Ogg);
    r.sampleRate = sampleRate;
    r.channels = channels;
    r.bitrate = nominal;
    r.oggMinBitrate = minimum;
    r.oggMaxBitrate = maximum;
    r.oggQuality = quality;
}

void OutputWriter::SetWmaMode(int mode) { state_->Start(OutputFormat::Wma).wmaMode = mode; }
void OutputWriter::SetWmaProfile(int profileNumber) { state_->Start(OutputFormat::Wma).wmaProfile = profileNumber; }

void OutputWriter::SetParameters(const OutputParameters &parameters) {
    state_->Start(parameters.format).parameters = parameters;
}

std::string OutputWriter::FormatText() const {
    if (!state_->request.format) return "no output format set";
    OutputPlan plan = PlanOutput(state_->request);
    if (plan.supported()) {
        // The encoder itself has the last word; trying it costs no file.
        try {
            MakeEncoder(plan);
        } catch (const ComponentError &e) {
            plan.unsupported = e.reason();
        }
    }
    return plan.FormatText();
}

void OutputWriter::Create(const std::string &path, int formatCode) {
    if (IsOpen()) {
        try {
            Close();
        } catch (const ComponentError &) {
            // The earlier output is gone; the new one may still be made.
        }
    }
    const OutputRequest &request = state_->request;
    // The checks run from the request to its format code to the plan, so the first problem found
    // is the one reported.
    if (!request.format) Refuse(hr::E_UNEXPECTED_, "no output parameters were set");
    const OutputFormatInfo &format = InfoOf(*request.format);
    // formatCode must match the code of the format the parameters were set for; the parameters are
    // not carried over to another format.
    if (format.code != formatCode)
        Refuse(hr::E_INVALIDARG_, std::string("the output parameters are for ") + format.name +
                                      ", not for format code " + std::to_string(formatCode));
    const OutputPlan plan = PlanOutput(request);
    if (!plan.supported()) Refuse(hr::E_INVALIDARG_, plan.unsupported);

    auto encoder = MakeEncoder(plan);
    // The stage is built before the file is opened, so its failure leaves no file. The path is
    // stored before Open because Abandon later uses it to remove the file.
    auto stage = std::make_unique<SampleStage>(plan.channels, plan.sampleRate, encoder->SampleFormat());
    state_->path = path;
    try {
        encoder->Open(path);
    } catch (const ComponentError &) {
        // Read before the reset: the file is removed only when the encoder reports that it created
        // it, and the exception is rethrown unchanged.
        const bool created = encoder->FileCreated();
        encoder.reset();
        if (created) RemoveOutputFile(path);
        throw;
    }
    state_->outputBits = OutputSampleBits(plan, encoder->SampleFormat());
    state_->outputChannels = plan.channels;
    state_->outputRate = plan.sampleRate;
    state_->encoder = std::move(encoder);
    state_->stage = std::move(stage);
    // Input announced before Create is applied now; without it, Write refuses until SetInputFormat
    // is called.
    if (state_->inputChannels > 0) AnnounceInput();
}

void OutputWriter::SetInputFormat(int channels, int sampleRate) {
    // Refused before any state changes, so the previous input format stays in force.
    if (channels < 1 || channels > 64 || sampleRate < 1 || sampleRate > 1536000)
        Refuse(hr::E_INVALIDARG_, "input format " + std::to_string(channels) + " channels at " +
                                      std::to_string(sampleRate) + " Hz is not usable");
    state_->inputChannels = channels;
    state_->inputRate = sampleRate;
    // Changing the input of an open output re-sends it with the dither recomputed; a failure
    // abandons the output.
    if (IsOpen()) Guarded([&] { AnnounceInput(); });
}

void OutputWriter::SetInputSampleBits(int bits) {
    state_->inputBits = bits;
    // The bits alone change only the dither, and until the channels are known there is nothing to
    // announce.
    if (IsOpen() && state_->inputChannels > 0) Guarded([&] { AnnounceInput(); });
}

void OutputWriter::AnnounceInput() {
    state_->stage->SetInput(state_->inputChannels, state_->inputRate, state_->DitherBits());
}

void OutputWriter::Write(const SampleBlock &block) {
    if (!IsOpen()) Refuse(hr::E_UNEXPECTED_, "no output is open");
    if (!state_->stage->HasInput()) Refuse(hr::E_UNEXPECTED_, "the input format was not set");
    if (block.empty()) return;
    const int channels = state_->stage->InputChannels();
    // For example, 4410 stereo samples are 2205 frames, while 4411 is refused with nothing pushed.
    if (block.elementCount() % channels != 0)
        Refuse(hr::E_INVALIDARG_, "a block of " + std::to_string(block.elementCount()) +
                                      " samples is not whole frames of " + std::to_string(channels) + " channels");
    Guarded([&] {
        state_->stage->Push(block.samples.data(), static_cast<int>(block.elementCount() / channels));
        EncodeBuffered(false);
    });
}

void OutputWriter::Close() {
    if (!IsOpen()) return;
    // Drain releases what the stage still holds, the last partial chunk is encoded, and Finish
    // completes the file. On failure, Guarded has already reset both and removed the file.
    Guarded([&] {
        state_->stage->Drain();
        EncodeBuffered(true);
        state_->encoder->Finish();
    });
    state_->encoder.reset();
    state_->stage.reset();
}

bool OutputWriter::IsOpen() const { return state_->encoder != nullptr; }

void OutputWriter::EncodeBuffered(bool last) {
    AudioEncoder &encoder = *state_->encoder;
    SampleStage &stage = *state_->stage;
    const int frameSize = encoder.FrameSize();
    // Fixed-frame encoders get exactly their frame size, and others take 4096 frames per call.
    // With a frame size of 1152 and 3000 frames available, two frames go now and 696 wait.
    const int chunk = frameSize > 0 ? frameSize : kChunkFrames;
    while (stage.Available() >= chunk) {
        const std::uint8_t *const *planes = stage.Take(chunk, chunk);
        Observe(planes, chunk);
        encoder.Encode(planes, chunk);
    }
    const int rest = stage.Available();
    // A partial chunk is sent only at the end. The 696 left over go as 696 frames to an encoder
    // that accepts a short last frame, and otherwise as 1152 frames of which 696 are audio.
    if (last && rest > 0) {
        const int padded = encoder.AcceptsShortLastFrame() ? rest : chunk;
        const std::uint8_t *const *planes = stage.Take(rest, padded);
        Observe(planes, rest);  // the padding is not the output's audio
        encoder.Encode(planes, padded);
    }
}

void OutputWriter::SetSampleObserver(SampleObserver *observer) { state_->observer = observer; }

void OutputWriter::Observe(const std::uint8_t *const *planes, int frames) {
    if (!state_->observer || frames <= 0) return;
    const int channels = state_->outputChannels;
    // The same buffer is reused on each call, converted from whatever format the encoder takes
    // into interleaved float.
    ToInterleavedFloat(planes, state_->encoder->SampleFormat(), channels, frames, state_->observed);
    state_->observer->Observe(state_->observed.data(), frames, channels, state_->outputRate);
}

void OutputWriter::Guarded(const std::function<void()> &step) {
    try {
        step();
    } catch (const ComponentError &) {
        Abandon();
        throw;
    } catch (const std::exception &e) {
        Abandon();
        ThrowWriteError(state_->path, e.what());
    }
}

void OutputWriter::Abandon() {
    // A broken output is not left behind to look like a converted file.
    state_->encoder.reset();
    state_->stage.reset();
    RemoveOutputFile(state_->path);
}

}  // namespace sonvera
