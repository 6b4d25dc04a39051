#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <memory>

#include "SampleConverter.h"
#include "SoundOutput.h"

struct pa_context;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;

namespace sonvera {

// Plays through the desktop's sound server (PulseAudio, or PipeWire's
// PulseAudio service) on a connection of its own, made anew at every start.
// No call waits for the server: the connection and the stream come up in the
// background while the player asks how much room there is, and a server that
// does not answer in time counts as failed.
class DeviceOutput final : public SoundOutput {
public:
    DeviceOutput();
    ~DeviceOutput() override;
    DeviceOutput(const DeviceOutput &) = delete;
    DeviceOutput &operator=(const DeviceOutput &) = delete;

    // False when no connection can even be attempted.
    bool start(int sampleRate, int channels) override;
    std::int64_t framesWanted() override;
    void write(const float *samples, std::int64_t frames) override;
    void finish() override;
    std::int64_t framesHeard() override;
    bool drained() override;
    bool failed() override;
    int failureReason() const override;
    void stop() override;

private:
    enum class Failure { None, NoServer, NotStarted, Stalled, Lost };
    class Lock;

    // Moves the connection on; called with the main loop locked.
    void advance();
    void openStream();
    void fail(Failure failure);
    void updateHeard();
    void writeToStream(const char *bytes, std::size_t length);
    static void onDrained(pa_stream *stream, int success, void *self);

    pa_threaded_mainloop *mainloop_ = nullptr;
    pa_context *context_ = nullptr;
    pa_stream *stream_ = nullptr;
    pa_operation *drainOperation_ = nullptr;
    std::unique_ptr<SampleConverter> converter_;  // only for rates the server cannot take
    QByteArray converted_;

    int sourceRate_ = 0;
    int deviceRate_ = 0;
    int channels_ = 0;
    std::int64_t sourceWritten_ = 0;
    std::int64_t deviceFramesWritten_ = 0;
    std::int64_t heard_ = 0;
    bool ready_ = false;
    bool finished_ = false;
    bool drainAcknowledged_ = false;
    bool drained_ = false;
    std::int64_t audibleAfterDrainUs_ = 0;  // what the server still had to play when it said "drained"
    qint64 drainDeadlineMs_ = 0;            // after finish
    Failure failure_ = Failure::None;

    QElapsedTimer sinceStart_;
    QElapsedTimer sinceProgress_;
    QElapsedTimer sinceFinish_;
    QElapsedTimer sinceDrain_;
};

}  // namespace sonvera
