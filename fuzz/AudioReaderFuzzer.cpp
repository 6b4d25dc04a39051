// Opens the input as a source, reads it to the end in the conversion run's
// one-second blocks, seeks to the middle and reads again.
#include <cstdint>
#include <cstdlib>

extern "C" {
#include <libavutil/log.h>
}

#include "AudioFile2Impl.h"
#include "FuzzSupport.h"
#include "WMAFile2Impl.h"

namespace {

using namespace sonvera;

// Decoders can turn a few bytes into hours of silence; the harness stops
// early, the product does not need to.
constexpr std::int64_t kMaxElements = std::int64_t{1} << 23;

template <typename Reader>
void Exercise(Reader &reader, const std::string &path, auto open) {
    try {
        open(reader, path);
    } catch (const ComponentError &) {
        return;
    }
    try {
        const int channels = reader.GetChannels();
        const int rate = reader.GetSampleRate();
        if (channels <= 0 || rate <= 0) std::abort();  // Open promised a usable format
        const std::int64_t block = static_cast<std::int64_t>(rate) * channels;
        const std::int64_t length = reader.GetLength();
        if (length < 0 || reader.GetDurationMs() < 0) std::abort();
        std::int64_t read = 0;
        for (;;) {
            const SampleBlock samples = reader.ReadBlock(block);
            if (samples.empty()) break;
            if (samples.elementCount() % channels != 0) std::abort();  // whole frames only
            read += samples.elementCount();
            if (read > kMaxElements) break;
        }
        reader.Seek(length / 2, 0);
        for (int i = 0; i < 2; ++i) {
            const SampleBlock samples = reader.ReadBlock(block);
            if (samples.elementCount() % channels != 0) std::abort();
        }
    } catch (const ComponentError &) {
    }
    try {
        reader.Close();
    } catch (const ComponentError &) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    if (size < 1) return 0;
    const std::string extension = fuzz::kSourceExtensions[data[0] % fuzz::kSourceExtensionCount];
    const std::string path = fuzz::WriteInput(data + 1, size - 1, extension);
    // Components live by their reference count; each starts with one.
    if (extension == ".wma") {
        auto *reader = new WMAFile2Impl;
        Exercise(*reader, path, [](WMAFile2Impl &r, const std::string &p) { r.Open(p); });
        reader->Release();
    } else {
        auto *reader = new AudioFile2Impl;
        Exercise(*reader, path, [](AudioFile2Impl &r, const std::string &p) { r.Open(p, 0, 1); });
        reader->Release();
    }
    return 0;
}
