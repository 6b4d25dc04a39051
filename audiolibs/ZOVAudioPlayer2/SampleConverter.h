#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <cstdint>
#include <memory>

namespace sonvera {

class Resampler;

// Turns interleaved float frames into the bytes a sound device takes:
// sample format, channel count and rate of the device.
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
    SampleConverter(std::unique_ptr<Resampler> resampler, int targetFrameBytes);
    void run(const float *samples, std::int64_t frames, QByteArray &out);

    std::unique_ptr<Resampler> resampler_;
    int targetFrameBytes_;
};

}  // namespace sonvera
