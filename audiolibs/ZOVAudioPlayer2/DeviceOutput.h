#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <memory>

#include "SampleConverter.h"
#include "SoundOutput.h"

class QAudioSink;
class QIODevice;

namespace sonvera {

// Plays through the desktop's default sound output (Qt Multimedia), pushing
// converted samples as the device frees room.
class DeviceOutput final : public SoundOutput {
public:
    DeviceOutput();
    ~DeviceOutput() override;

    // True when the machine has a sound output at all.
    static bool available();

    bool start(int sampleRate, int channels) override;
    std::int64_t framesWanted() override;
    void write(const float *samples, std::int64_t frames) override;
    void finish() override;
    std::int64_t framesHeard() override;
    bool drained() override;
    bool failed() override;
    void stop() override;

private:
    void pushStaged();
    std::int64_t deviceFramesPlayed() const;
    std::int64_t toSourceFrames(std::int64_t deviceFrames) const;

    std::unique_ptr<QAudioSink> sink_;
    QIODevice *io_ = nullptr;
    std::unique_ptr<SampleConverter> converter_;
    QByteArray staged_;  // converted, not yet taken by the device
    int sourceRate_ = 0;
    int deviceRate_ = 0;
    int deviceFrameBytes_ = 0;
    std::int64_t sourceWritten_ = 0;
    std::int64_t deviceBytesWritten_ = 0;
    std::int64_t heard_ = 0;
    bool finished_ = false;
    QElapsedTimer sinceFinish_;
};

}  // namespace sonvera
