// A converting process killed outright (kill -9, a crash, a power cut of the
// program) leaves nothing under a final name, and the next run into the
// folder removes what it left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>

#include "TestSupport.h"
#include "conversion/PartialOutput.h"

namespace sonvera::robust {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// sonvera-bench converting `source`, stalled by the read shim once it has
// read `after` bytes of it; returns when the stall has come.
pid_t StartStalledConversion(const std::vector<std::string> &args, const std::string &source, long after) {
    int notify[2];
    if (::pipe(notify) != 0) return -1;
    ::fcntl(notify[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> env = test::environmentWithPreload(SONVERA_READ_STALL_SHIM);
    env.push_back("SONVERA_STALL_PATH=" + source);
    env.push_back("SONVERA_STALL_AFTER=" + std::to_string(after));
    env.push_back("SONVERA_STALL_NOTIFY=" + std::to_string(notify[1]));
    std::vector<char *> envp;
    for (std::string &e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings = args;
    std::vector<char *> argv;
    for (std::string &a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data());
    ::close(notify[1]);
    char byte = 0;
    const bool stalled = spawned == 0 && ::read(notify[0], &byte, 1) == 1;
    ::close(notify[0]);
    if (!stalled) {
        if (spawned == 0) ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

TEST(KilledRun, LeavesNothingUnderAFinalNameAndTheNextRunRemovesItsTemporary) {
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    const std::string source = base + "/in/song.wav";
    const std::string out = base + "/out/";
    const std::string settingsFile = base + "/param.ini";
    fs::create_directories(base + "/in");
    test::MakeTone(source, 20.0, 44100, 2, {"-c:a", "pcm_s16le"});  // 3.5 MB
    test::WriteBytes(settingsFile, "[general]\nJobsAtOnce=1\n");
    const std::vector<std::string> convert = {test::BinDir() + "sonvera-bench",
                                              "convert",
                                              "--settings",
                                              settingsFile,
                                              "--out",
                                              out,
                                              "--format",
                                              "mp3",
                                              source};

    // Killed with more than half of the source converted.
    const pid_t pid = StartStalledConversion(convert, source, 2'000'000);
    ASSERT_GT(pid, 0) << "the conversion never reached the stall";
    const std::vector<std::string> left = Names(out);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(PartialOutput::IsPartialName(left[0])) << left[0];
    EXPECT_GT(fs::file_size(out + left[0]), 0u) << "the output was being written";
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Names(out), left) << "nothing under a final name";

    // The next run names its output as if nothing had been there, and the left-over is gone.
    std::string output;
    std::vector<std::string> again(convert.begin() + 1, convert.end());
    ASSERT_EQ(test::RunProgram(convert[0], again, &output), 0) << output;
    EXPECT_EQ(Names(out), std::vector<std::string>{"song.mp3"});
    EXPECT_NEAR(test::Probe(out + "song.mp3").duration, 20.0, 0.1);
}

}  // namespace
}  // namespace sonvera::robust
