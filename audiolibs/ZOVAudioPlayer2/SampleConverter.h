#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <cstdint>
#include <memory>

struct SwrContext;

namespace sonvera {

// Turns interleaved float frames into the bytes a sound device takes:
// sample format, channel count and rate of the device (libswresample).
class SampleConverter {
public:
    // nullptr when the conversion is not possible.
    static std::unique_ptr<SampleConverter> create(int sampleRate, int channels, const QAudioFormat &target);
    ~SampleConverter();
    SampleConverter(const SampleConverter &) = delete;
    SampleConverter &operator=(const SampleConverter &) = delete;

    // Appends the converted frames to out.
    void convert(const float *samples, std::int64_t frames, QByteArray &out);
    // Appends what the resampler still holds.
    void flush(QByteArray &out);

private:
    SampleConverter(SwrContext *context, int targetFrameBytes);
    void run(const float *samples, std::int64_t frames, QByteArray &out);

    SwrContext *context_;
    int targetFrameBytes_;
};

}  // namespace sonvera
