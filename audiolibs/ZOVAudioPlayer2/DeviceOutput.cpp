#include "DeviceOutput.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>
#include <algorithm>

namespace sonvera {

namespace {
constexpr qint64 kBufferMicroseconds = 250'000;
// A backend that never reports its buffer empty must not hold the end back for ever.
constexpr qint64 kDrainGraceMs = kBufferMicroseconds / 1000 + 2000;
}  // namespace

DeviceOutput::DeviceOutput() = default;

DeviceOutput::~DeviceOutput() { stop(); }

bool DeviceOutput::available() { return !QMediaDevices::audioOutputs().isEmpty(); }

bool DeviceOutput::start(int sampleRate, int channels) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return false;
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) format = device.preferredFormat();
    converter_ = SampleConverter::create(sampleRate, channels, format);
    if (!converter_) return false;

    sourceRate_ = sampleRate;
    deviceRate_ = format.sampleRate();
    deviceFrameBytes_ = format.bytesPerFrame();
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->setBufferSize(format.bytesForDuration(kBufferMicroseconds));
    io_ = sink_->start();
    return io_ != nullptr && !failed();
}

std::int64_t DeviceOutput::framesWanted() {
    pushStaged();
    if (!staged_.isEmpty() || !sink_) return 0;
    const std::int64_t freeFrames = sink_->bytesFree() / deviceFrameBytes_;
    return freeFrames * sourceRate_ / deviceRate_;
}

void DeviceOutput::write(const float *samples, std::int64_t frames) {
    if (!converter_ || frames <= 0) return;
    converter_->convert(samples, frames, staged_);
    sourceWritten_ += frames;
    pushStaged();
}

void DeviceOutput::finish() {
    if (finished_ || !converter_) return;
    converter_->flush(staged_);
    finished_ = true;
    sinceFinish_.start();
    pushStaged();
}

std::int64_t DeviceOutput::framesHeard() {
    if (!sink_) return heard_;
    if (drained()) return heard_ = sourceWritten_;
    heard_ = std::clamp(toSourceFrames(deviceFramesPlayed()), heard_, sourceWritten_);
    return heard_;
}

bool DeviceOutput::drained() {
    pushStaged();
    if (!finished_ || !staged_.isEmpty() || !sink_) return false;
    return deviceFramesPlayed() >= deviceBytesWritten_ / deviceFrameBytes_ || sinceFinish_.elapsed() > kDrainGraceMs;
}

bool DeviceOutput::failed() {
    if (!sink_) return false;
    const QAudio::Error error = sink_->error();
    return error == QAudio::OpenError || error == QAudio::IOError || error == QAudio::FatalError;
}

void DeviceOutput::stop() {
    if (!sink_) return;
    sink_->reset();
    sink_->stop();
    sink_.reset();
    io_ = nullptr;
    staged_.clear();
}

void DeviceOutput::pushStaged() {
    if (!io_ || staged_.isEmpty()) return;
    const qsizetype room = sink_->bytesFree() / deviceFrameBytes_ * deviceFrameBytes_;
    const qsizetype length = std::min(room, staged_.size());
    if (length <= 0) return;
    const qint64 taken = io_->write(staged_.constData(), length);
    if (taken <= 0) return;
    staged_.remove(0, taken);
    deviceBytesWritten_ += taken;
}

std::int64_t DeviceOutput::deviceFramesPlayed() const {
    // The sink's processed time is what the sound server has played.
    const std::int64_t played = sink_->processedUSecs() * deviceRate_ / 1'000'000;
    return std::min(played, deviceBytesWritten_ / deviceFrameBytes_);
}

std::int64_t DeviceOutput::toSourceFrames(std::int64_t deviceFrames) const {
    return deviceRate_ == sourceRate_ ? deviceFrames : deviceFrames * sourceRate_ / deviceRate_;
}

}  // namespace sonvera
