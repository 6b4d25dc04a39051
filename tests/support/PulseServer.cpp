/*
 * Starts a private PulseAudio server in a temporary folder, points this process's PULSE_SERVER and
 * PULSE_COOKIE at it, and waits until pactl gets an answer. MonitorRecorder then plays silence
 * into the server's null sink and records the sink's monitor with parec into a growing float
 * buffer. Child processes are ended through endProcess, which also reaches a process stopped by
 * freeze. Both start methods report failure as false, with a reason in why.
 */
#include "PulseServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <csignal>
#include <cstring>
#include <thread>

#include "TestSupport.h"

namespace sonvera::test {

namespace {
// Both start methods wait up to this long for each step.
constexpr int kStartPatienceMs = 15000;  // a guard against hanging, never a speed limit
constexpr char kServerVariable[] = "PULSE_SERVER";

// Polls a condition until it holds or the patience runs out.
template <typename Condition>
bool pollUntil(Condition condition, int patienceMs) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tried before the clock is checked, so one that already holds returns at
    // once. Otherwise it is retried every 20 ms until it holds or more than patienceMs has passed.
    while (!condition()) {
        if (clock.elapsed() > patienceMs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
}  // namespace

void endProcess(QProcess &process) {
    if (process.state() == QProcess::NotRunning) return;
    const qint64 pid = process.processId();
    // A pid of 0 means Qt has no id, and kill with 0 would signal the whole process group. SIGCONT
    // follows SIGTERM so that a process stopped with SIGSTOP wakes and acts on the pending
    // SIGTERM.
    if (pid > 0) {
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        ::kill(static_cast<pid_t>(pid), SIGCONT);
    }
    // After five seconds without an exit comes SIGKILL, which even a stopped process cannot hold
    // off, and another wait of up to five seconds.
    if (!process.waitForFinished(5000) && pid > 0) {
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        process.waitForFinished(5000);
    }
}

PulseServer::PulseServer() = default;

// Puts PULSE_SERVER back as it was before start: the saved value when one was set, otherwise
// unset.
PulseServer::~PulseServer() {
    kill();
    if (hadServerVariable_)
        qputenv(kServerVariable, oldServerVariable_);
    else
        qunsetenv(kServerVariable);
}

bool PulseServer::start(std::string *why) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty()) {
        *why = "pulseaudio is not installed (scripts/setup.sh installs it)";
        return false;
    }
    if (!folder_.isValid()) {
        *why = "no temporary folder for the sound server";
        return false;
    }
    // The old value is saved only while no server object exists, so a second start with the server
    // alive does not save this server's own address as the value to restore.
    if (!server_) {
        hadServerVariable_ = qEnvironmentVariableIsSet(kServerVariable);
        oldServerVariable_ = qgetenv(kServerVariable);
    }
    const QString socket = folder_.filePath(QStringLiteral("native"));
    // Removes a socket file left by an earlier server in this folder before the new one binds the
    // same name.
    QFile::remove(socket);
    qputenv(kServerVariable, ("unix:" + socket).toLocal8Bit());
    // The clients' cookie stays in the folder too, not in the home folder.
    qputenv("PULSE_COOKIE", folder_.filePath(QStringLiteral("cookie")).toLocal8Bit());

    server_ = std::make_unique<QProcess>();
    // The runtime and state paths go only into the server's environment, keeping its files in the
    // temporary folder. Its output is discarded while its errors reach the test's stderr.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), folder_.path());
    environment.insert(QStringLiteral("PULSE_STATE_PATH"), folder_.path());
    server_->setProcessEnvironment(environment);
    server_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_->setStandardOutputFile(QProcess::nullDevice());
    // As root PulseAudio only warns; a test machine has no session bus to find.
    server_->start(
        program,
        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
         QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"), QStringLiteral("--realtime=no"),
         QStringLiteral("--high-priority=no"), QStringLiteral("--log-level=error"), QStringLiteral("-L"),
         QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket, QStringLiteral("-L"),
         QStringLiteral("module-null-sink sink_name=sonvera_test norewinds=1 format=float32le rate=%1 channels=%2")
             .arg(kRate)
             .arg(kChannels)});
    if (!server_->waitForStarted(kStartPatienceMs)) {
        *why = "pulseaudio did not start: " + server_->errorString().toStdString();
        server_.reset();
        return false;
    }
    // pactl reaches this server through the PULSE_SERVER set above. An exited server also ends the
    // wait at once; the check below tells that case apart from a server that answers.
    const bool answers = pollUntil(
        [&] {
            if (server_->state() == QProcess::NotRunning) return true;
            std::string info;
            return RunProgram("pactl", {"info"}, &info) == 0;
        },
        kStartPatienceMs);
    if (!answers || server_->state() == QProcess::NotRunning) {
        *why = "pulseaudio did not come up (" + std::to_string(server_->exitCode()) + ")";
        kill();
        return false;
    }
    return true;
}

void PulseServer::kill() {
    // Also used to clean up after a failed start; with no server it only resets an empty pointer.
    if (server_) endProcess(*server_);
    server_.reset();
}

void PulseServer::freeze() {
    // With no server pid() is 0, so nothing is signalled.
    if (pid() > 0) ::kill(static_cast<pid_t>(pid()), SIGSTOP);
}

void PulseServer::thaw() {
    if (pid() > 0) ::kill(static_cast<pid_t>(pid()), SIGCONT);
}

qint64 PulseServer::pid() const { return server_ ? server_->processId() : 0; }

MonitorRecorder::~MonitorRecorder() { stop(); }

bool MonitorRecorder::start(std::string *why) {
    const QString rate = QString::number(PulseServer::kRate);
    const QString channels = QString::number(PulseServer::kChannels);
    // pacat plays the zero bytes of /dev/zero, which as float32le are silent samples. This keeps
    // the sink playing, so the monitor delivers frames even when nothing else plays.
    keeper_ = std::make_unique<QProcess>();
    keeper_->setStandardInputFile(QStringLiteral("/dev/zero"));
    keeper_->setStandardOutputFile(QProcess::nullDevice());
    keeper_->start(QStringLiteral("pacat"),
                   {QStringLiteral("--playback"), QStringLiteral("--raw"), QStringLiteral("--format=float32le"),
                    QStringLiteral("--rate=") + rate, QStringLiteral("--channels=") + channels,
                    QStringLiteral("--stream-name=keep-running")});
    recorder_ = std::make_unique<QProcess>();
    recorder_->start(QStringLiteral("parec"),
                     {QStringLiteral("--latency-msec=20"), QStringLiteral("--device=") + PulseServer::monitorName(),
                      QStringLiteral("--format=float32le"), QStringLiteral("--rate=") + rate,
                      QStringLiteral("--channels=") + channels, QStringLiteral("--raw")});
    if (!keeper_->waitForStarted(kStartPatienceMs) || !recorder_->waitForStarted(kStartPatienceMs)) {
        *why = "pacat or parec did not start (pulseaudio-utils)";
        stop();
        return false;
    }
    if (!pollUntil(
            [&] {
                // Waits up to 20 ms for output and then takes it in. The wait ends when frames
                // arrive or parec has exited, and the frames() check tells those two apart.
                recorder_->waitForReadyRead(20);
                return poll() > 0 || recorder_->state() == QProcess::NotRunning;
            },
            kStartPatienceMs) ||
        frames() == 0) {
        *why = "the sink's monitor records nothing";
        stop();
        return false;
    }
    // Only what plays from now on counts.
    samples_.clear();
    return true;
}

std::int64_t MonitorRecorder::poll() {
    if (recorder_) {
        partial_ += recorder_->readAllStandardOutput();
        // Only whole frames move into samples_. With 2 channels a frame is 8 bytes, so 29 buffered
        // bytes give 24 bytes: 6 floats, or 3 frames. The 5 left over wait in partial_ for the
        // next call.
        const qsizetype frameBytes = static_cast<qsizetype>(sizeof(float)) * PulseServer::kChannels;
        const qsizetype whole = partial_.size() / frameBytes * frameBytes;
        const std::size_t before = samples_.size();
        samples_.resize(before + static_cast<std::size_t>(whole) / sizeof(float));
        std::memcpy(samples_.data() + before, partial_.constData(), static_cast<std::size_t>(whole));
        partial_.remove(0, whole);
    }
    return frames();
}

void MonitorRecorder::stop() {
    if (recorder_) {
        // Takes in parec's last output before ending it; the keeper is ended after the recorder.
        poll();
        endProcess(*recorder_);
        recorder_.reset();
    }
    if (keeper_) {
        endProcess(*keeper_);
        keeper_.reset();
    }
}

}  // namespace sonvera::test
