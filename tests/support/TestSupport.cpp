/*
 * Helpers the tests share for build folders, file bytes, component registration, running external
 * programs and inspecting audio with ffmpeg and ffprobe. Every program runs through RunProgram or
 * RunProgramCapturing; in ThreadSanitizer builds both hand over to spawnProgram, which starts the
 * child with posix_spawnp and collects its output through files, and otherwise they use QProcess.
 * MakeTone and makeAudio build ffmpeg command lines on RunProgram, Probe parses ffprobe's JSON,
 * and DecodedFrames and decodedSamples read ffmpeg's raw decoded output from its standard output.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <cstring>
#include <fstream>
#if defined(__SANITIZE_THREAD__)
#include <fcntl.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>

#include <QTemporaryDir>
#endif
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "app/ComponentLibraries.h"

// The process's environment block, copied or edited to build a child's environment.
extern char **environ;

namespace sonvera::test {

// Each macro is joined to "/" by literal concatenation, so it has to expand to a string literal.
std::string BinDir() { return SONVERA_TEST_BIN_DIR "/"; }
std::string FixturesDir() { return SONVERA_TEST_FIXTURES_DIR "/"; }

std::string ReadBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // ASSERT_TRUE in a void helper records a fatal failure and returns from this function only;
    // the calling test carries on unless it checks for failure.
    ASSERT_TRUE(out.good()) << path;
}

void RegisterAllComponents() {
    static std::once_flag once;
    // call_once registers once however many tests call this; if the lambda throws, the flag stays
    // unset and a later call tries again.
    std::call_once(once, [] {
        if (!RegisterComponentLibraries(BinDir())) throw std::runtime_error("cannot register the component libraries");
    });
}

#if defined(__SANITIZE_THREAD__)
namespace {

// QProcess starts programs with a vfork-style clone whose child runs
// ThreadSanitizer's interceptors on the parent's memory: from then on the
// parent's locks go unseen and every later report is false. posix_spawn's
// child runs glibc's own code alone. Standard output and error go to files.
ProgramRun spawnProgram(const std::string &program, const std::vector<std::string> &args,
                        const std::vector<std::string> &environment, bool forwardErrors) {
    ProgramRun run;
    // The temporary folder and both output files are removed when the function returns, after they
    // have been read.
    QTemporaryDir dir;
    const std::string outPath = dir.filePath(QStringLiteral("out")).toStdString();
    const std::string errPath = dir.filePath(QStringLiteral("err")).toStdString();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input comes from /dev/null so a child never waits for input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // With forwardErrors, the child inherits the test process's standard error.
    if (!forwardErrors)
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The argument strings outlive the spawn call, so pointing into them is enough.
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const std::string &entry : environment) envp.push_back(const_cast<char *>(entry.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    // Searches PATH like QProcess, and envp becomes the child's whole environment.
    const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // If spawning fails, run keeps exitCode -1 and empty output.
    if (failed) return run;
    int status = 0;
    // Waits again whenever a signal interrupts waitpid.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.out = ReadBytes(outPath);
    run.err = forwardErrors ? std::string() : ReadBytes(errPath);
    // Only a normal exit sets exitCode; a child killed by a signal leaves -1.
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

std::vector<std::string> currentEnvironment() {
    std::vector<std::string> environment;
    for (char **entry = environ; *entry; ++entry) environment.emplace_back(*entry);
    return environment;
}

}  // namespace
#endif

int RunProgram(const std::string &program, const std::vector<std::string> &args, std::string *out) {
#if defined(__SANITIZE_THREAD__)
    // Errors are forwarded only when no output is wanted; when out is given, standard error goes
    // to a file and is dropped.
    ProgramRun run = spawnProgram(program, args, currentEnvironment(), out == nullptr);
    if (out) *out = std::move(run.out);
    // Returns before the QProcess code, which these builds never reach.
    return run.exitCode;
#endif
    QProcess process;
    QStringList list;
    for (const auto &a : args) list << QString::fromStdString(a);
    // With out, the channels stay separate so only standard output reaches *out; without it,
    // standard error goes to the test's own.
    process.setProcessChannelMode(out ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    process.start(QString::fromStdString(program), list);
    // -1 waits without a time limit; a program that does not start gives -1.
    if (!process.waitForStarted(-1)) return -1;
    // Closing the write channel gives the child end-of-file on standard input.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    if (out) *out = process.readAllStandardOutput().toStdString();
    // A crash gives -1 instead of a meaningless exit code.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

std::vector<std::string> environmentWithPreload(const std::string &library) {
    std::vector<std::string> environment;
    // Existing options are kept: ASAN_OPTIONS=detect_leaks=0 becomes
    // ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0, and with none set only the new option
    // is added. An inherited LD_PRELOAD is dropped, so only `library` is preloaded.
    std::string sanitizer = "ASAN_OPTIONS=";
    for (char **entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (text.rfind("ASAN_OPTIONS=", 0) == 0)
            sanitizer = text + ":";
        else if (text.rfind("LD_PRELOAD=", 0) != 0)
            environment.push_back(text);
    }
    environment.push_back(sanitizer + "verify_asan_link_order=0");
    environment.push_back("LD_PRELOAD=" + library);
    return environment;
}

ProgramRun RunProgramCapturing(const std::string &program, const std::vector<std::string> &args,
                               const std::map<std::string, std::string> &environment) {
#if defined(__SANITIZE_THREAD__)
    std::vector<std::string> changed;
    // Keeps every inherited variable the map does not name, then adds those with values; a name
    // mapped to an empty value is simply left out, so {"LANG", ""} drops LANG.
    for (const std::string &entry : currentEnvironment())
        if (!environment.count(entry.substr(0, entry.find('=')))) changed.push_back(entry);
    for (const auto &[name, value] : environment)
        if (!value.empty()) changed.push_back(name + "=" + value);
    return spawnProgram(program, args, changed, false);
#endif
    QProcessEnvironment processEnvironment = QProcessEnvironment::systemEnvironment();
    // The same editing on Qt's copy of the system environment: empty values remove, others insert
    // or replace.
    for (const auto &[name, value] : environment) {
        if (value.empty())
            processEnvironment.remove(QString::fromStdString(name));
        else
            processEnvironment.insert(QString::fromStdString(name), QString::fromStdString(value));
    }
    QStringList list;
    for (const auto &a : args) list << QString::fromStdString(a);
    QProcess process;
    process.setProcessEnvironment(processEnvironment);
    process.start(QString::fromStdString(program), list);
    ProgramRun run;
    // A program that does not start returns with exitCode -1 and no output.
    if (!process.waitForStarted(-1)) return run;
    process.closeWriteChannel();
    process.waitForFinished(-1);
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    if (process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
    return run;
}

void MakeTone(const std::string &path, double seconds, int sampleRate, int channels,
              const std::vector<std::string> &extraArgs) {
    // std::to_string prints a double with six decimals, so 0.1 s reaches ffmpeg as "0.100000".
    makeAudio(path,
              "sine=frequency=440:duration=" + std::to_string(seconds) + ":sample_rate=" + std::to_string(sampleRate),
              channels, extraArgs);
}

void makeAudio(const std::string &path, const std::string &lavfiSource, int channels,
               const std::vector<std::string> &extraArgs) {
    // -y overwrites an existing output, -v error keeps ffmpeg quiet unless something fails, and
    // -ac sets the channel count.
    std::vector<std::string> args = {
        "-v", "error", "-y", "-f", "lavfi", "-i", lavfiSource, "-ac", std::to_string(channels)};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    args.push_back(path);
    // A failed write throws, so a test stops at setup instead of testing a missing file.
    if (RunProgram("ffmpeg", args) != 0) throw std::runtime_error("ffmpeg could not write " + path);
}

ProbeResult Probe(const std::string &path) {
    ProbeResult result;
    std::string json;
    if (RunProgram(
            "ffprobe",
            {"-v", "error", "-print_format", "json", "-show_format", "-show_streams", "-select_streams", "a:0", path},
            &json) != 0)
        return result;
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    const QJsonObject format = root.value("format").toObject();
    const QJsonArray streams = root.value("streams").toArray();
    // A file with no audio stream leaves ok false.
    if (streams.isEmpty()) return result;
    const QJsonObject stream = streams.first().toObject();
    result.ok = true;
    result.formatName = format.value("format_name").toString().toStdString();
    result.codec = stream.value("codec_name").toString().toStdString();
    // sample_rate and bits_per_raw_sample are read as strings and channels and bits_per_sample as
    // numbers, as ffprobe's JSON gives them; a missing field reads as 0.
    result.sampleRate = stream.value("sample_rate").toString().toInt();
    result.channels = stream.value("channels").toInt();
    result.channelLayout = stream.value("channel_layout").toString().toStdString();
    result.sampleFormat = stream.value("sample_fmt").toString().toStdString();
    result.bitsPerSample = stream.value("bits_per_sample").toInt();
    result.rawBitsPerSample = stream.value("bits_per_raw_sample").toString().toInt();
    result.duration = format.value("duration").toString().toDouble();
    // Falls back to the stream's duration when the format gives none or 0.
    if (result.duration <= 0) result.duration = stream.value("duration").toString().toDouble();
    result.bitRate = stream.value("bit_rate").toString().toLongLong();
    // The stream's bit rate comes first, the whole file's as the fallback.
    if (result.bitRate == 0) result.bitRate = format.value("bit_rate").toString().toLongLong();
    // Stream tags are written after format tags, so on the same lower-cased key the stream's value
    // wins.
    for (const QJsonObject &tags : {format.value("tags").toObject(), stream.value("tags").toObject()})
        for (auto it = tags.begin(); it != tags.end(); ++it)
            result.tags[it.key().toLower().toStdString()] = it.value().toString().toStdString();
    return result;
}

long long DecodedFrames(const std::string &path) {
    std::string raw;
    // -ac 1 mixes down to mono, so each 2-byte s16le sample is one frame: 264600 bytes give 132300
    // frames.
    if (RunProgram("ffmpeg", {"-v", "error", "-i", path, "-map", "a:0", "-ac", "1", "-f", "s16le", "-"}, &raw) != 0)
        return -1;
    return static_cast<long long>(raw.size() / 2);
}

std::vector<float> decodedSamples(const std::string &path) {
    std::string raw;
    // Interleaved 32-bit little-endian floats on standard output; a failed decode returns no
    // samples.
    if (RunProgram("ffmpeg", {"-v", "error", "-i", path, "-map", "a:0", "-f", "f32le", "-"}, &raw) != 0) return {};
    std::vector<float> samples(raw.size() / sizeof(float));
    // The division drops any trailing partial float, and memcpy copies only whole ones.
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    return samples;
}

}  // namespace sonvera::test
