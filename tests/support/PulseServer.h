#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

namespace sonvera::test {

// A PulseAudio server of the test's own, with one null sink, in a temporary
// folder. While it runs, this process and the programs it starts talk to it
// (PULSE_SERVER). Only the processes started here are ever signalled, by
// their ids.
class PulseServer {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    PulseServer();
    ~PulseServer();
    PulseServer(const PulseServer &) = delete;
    PulseServer &operator=(const PulseServer &) = delete;

    // Starts the server and waits until it answers; false, with the reason, when it cannot.
    bool start(std::string *why);
    // Ends the server (also a stopped one) and waits for it.
    void kill();
    // Freezes and thaws the server (SIGSTOP, SIGCONT): a server that no longer answers.
    void freeze();
    void thaw();
    qint64 pid() const;
    // The sink's monitor, what the tests record.
    static const char *monitorName() { return "sonvera_test.monitor"; }

private:
    QTemporaryDir folder_;
    std::unique_ptr<QProcess> server_;
    QByteArray oldServerVariable_;
    bool hadServerVariable_ = false;
};

// Records what the null sink plays, as interleaved float frames of
// PulseServer::kRate and kChannels, with `parec --latency-msec=20`. A silent
// stream keeps the sink running, so the recording is one continuous timeline:
// frame n was played n frames after the recording began.
class MonitorRecorder {
public:
    MonitorRecorder() = default;
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder &) = delete;
    MonitorRecorder &operator=(const MonitorRecorder &) = delete;

    // Starts both programs and waits until the first samples arrive.
    bool start(std::string *why);
    // Takes in what has been recorded so far; returns the frames recorded in all.
    std::int64_t poll();
    void stop();

    const std::vector<float> &samples() const { return samples_; }
    std::int64_t frames() const { return static_cast<std::int64_t>(samples_.size()) / PulseServer::kChannels; }

private:
    std::unique_ptr<QProcess> recorder_;
    std::unique_ptr<QProcess> keeper_;
    QByteArray partial_;
    std::vector<float> samples_;
};

// Ends a process this test started: SIGTERM (and SIGCONT, should it be
// stopped), then SIGKILL if it does not end in time.
void endProcess(QProcess &process);

}  // namespace sonvera::test
