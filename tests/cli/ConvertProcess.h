#pragma once

// sonvera-convert started as a shell starts it, with the pipes and the
// terminal a test needs to hold it mid-run and watch what it writes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace sonvera::test {

struct ConvertProcessSetup {
    std::vector<std::string> args = {};  // after the program's name
    // Its reads hold past 2,000,000 bytes until Release(); empty: none hold.
    std::string stalledSource = {};
    // Above 0: standard error is a pseudo-terminal of this many columns, the
    // program's controlling terminal in a session of its own.
    int terminalColumns = 0;
    std::map<std::string, std::string> environment = {};  // set, or removed when ""
    // Ignored from its start, as nohup ignores SIGHUP; every other stop signal is at its default.
    std::vector<int> ignoredSignals = {};
};

class ConvertProcess {
public:
    ConvertProcess(const std::string &program, const ConvertProcessSetup &setup) {
        std::vector<std::string> env;
        if (setup.stalledSource.empty()) {
            for (char **entry = environ; *entry; ++entry) env.push_back(*entry);
        } else {
            int notify[2], release[2];
            if (::pipe2(notify, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) return;
            notify_ = notify[0];
            release_ = release[1];
            childEnds_ = {notify[1], release[0]};
            ::fcntl(notify[1], F_SETFD, 0);  // the shim writes here
            ::fcntl(release[0], F_SETFD, 0);
            env = environmentWithPreload(SONVERA_READ_STALL_SHIM);
            env.push_back("SONVERA_STALL_PATH=" + setup.stalledSource);
            env.push_back("SONVERA_STALL_AFTER=2000000");
            env.push_back("SONVERA_STALL_NOTIFY=" + std::to_string(notify[1]));
            env.push_back("SONVERA_STALL_RELEASE=" + std::to_string(release[0]));
        }
        for (const auto &[name, value] : setup.environment) {
            std::erase_if(env, [&name](const std::string &entry) { return entry.starts_with(name + "="); });
            if (!value.empty()) env.push_back(name + "=" + value);
        }

        int results[2];
        if (::pipe2(results, O_CLOEXEC) != 0) return;
        results_ = results[0];
        childEnds_.push_back(results[1]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_adddup2(&actions, results[1], STDOUT_FILENO);
        // Whatever the test runner ignores or blocks, the program starts as from a terminal's shell.
        sigset_t defaults, none;
        sigemptyset(&defaults);
        sigemptyset(&none);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
            if (std::find(setup.ignoredSignals.begin(), setup.ignoredSignals.end(), signal) ==
                setup.ignoredSignals.end())
                sigaddset(&defaults, signal);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setsigmask(&attributes, &none);
        short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
        int slave = -1;
        if (setup.terminalColumns > 0) {
            errors_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (errors_ < 0 || ::grantpt(errors_) != 0 || ::unlockpt(errors_) != 0) return;
            SetColumns(setup.terminalColumns);
            // Held open until the program has its own, so that the terminal's end is the program's end.
            slave = ::open(::ptsname(errors_), O_RDWR | O_NOCTTY | O_CLOEXEC);
            flags |= POSIX_SPAWN_SETSID;
            // Opened by a session leader that has none, it becomes the controlling terminal.
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, ::ptsname(errors_), O_RDWR, 0);
        } else {
            int errors[2];
            if (::pipe2(errors, O_CLOEXEC) != 0) return;
            errors_ = errors[0];
            childEnds_.push_back(errors[1]);
            posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
        }
        std::vector<std::string> args = {program};
        args.insert(args.end(), setup.args.begin(), setup.args.end());
        std::vector<char *> argv, envp;
        for (std::string &a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string &e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawnattr_setflags(&attributes, flags);
        // An ignored signal stays ignored through exec.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        std::vector<std::pair<int, struct sigaction>> before;
        for (int signal : setup.ignoredSignals) {
            before.push_back({signal, {}});
            ::sigaction(signal, &ignore, &before.back().second);
        }
        if (::posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
        for (const auto &[signal, action] : before) ::sigaction(signal, &action, nullptr);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        for (int end : childEnds_) ::close(end);
        if (slave >= 0) ::close(slave);
    }

    ~ConvertProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (int end : {notify_, release_, results_, errors_})
            if (end >= 0) ::close(end);
    }

    ConvertProcess(const ConvertProcess &) = delete;
    ConvertProcess &operator=(const ConvertProcess &) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void Signal(int signal) const { ::kill(pid_, signal); }

    // Blocks until the read is held; false when the program ended first.
    bool WaitForStall() {
        char byte = 0;
        return ::read(notify_, &byte, 1) == 1;
    }
    void Release() { [[maybe_unused]] const ssize_t written = ::write(release_, "r", 1); }

    // Read until what was written holds the text; false when it ended without it.
    bool ReadErrorsUntil(const std::string &text) { return ReadUntil(errors_, errors, text); }
    bool ReadResultsUntil(const std::string &text) { return ReadUntil(results_, results, text); }
    // Reads standard error until done(what it holds) says so; false when it ended first.
    template <class Done>
    bool ReadErrorsUntilTrue(Done done) {
        while (!done(errors))
            if (!WaitAndRead(errors_, errors)) return false;
        return true;
    }

    // The reader of the results goes away, as "head -1" does.
    void CloseResults() {
        ::close(results_);
        results_ = -1;
    }

    void SetColumns(int columns) {
        winsize size{};
        size.ws_row = 24;
        size.ws_col = static_cast<unsigned short>(columns);
        ::ioctl(errors_, TIOCSWINSZ, &size);
    }

    // Reads what is left to the end and waits: the wait status.
    int Finish() {
        for (;;) {
            std::vector<pollfd> open;
            for (int end : {results_, errors_})
                if (end >= 0) open.push_back({end, POLLIN, 0});
            if (open.empty() || ::poll(open.data(), open.size(), -1) < 0) break;
            for (const pollfd &ready : open)
                if (ready.revents != 0 && !ReadOnce(ready.fd, ready.fd == results_ ? results : errors)) {
                    ::close(ready.fd);
                    (ready.fd == results_ ? results_ : errors_) = -1;
                }
        }
        int status = -1;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

    std::string results;  // standard output
    std::string errors;   // standard error, or what the terminal got

private:
    static bool ReadOnce(int fd, std::string &into) {
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) return false;  // a terminal without its program reads as EIO
        into.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    static bool ReadUntil(int fd, std::string &into, const std::string &text) {
        while (into.find(text) == std::string::npos)
            if (!WaitAndRead(fd, into)) return false;
        return true;
    }
    // A program that hangs fails the test after a minute rather than holding it.
    static bool WaitAndRead(int fd, std::string &into) {
        pollfd ready = {fd, POLLIN, 0};
        return ::poll(&ready, 1, 60000) == 1 && ReadOnce(fd, into);
    }

    pid_t pid_ = -1;
    int notify_ = -1, release_ = -1, results_ = -1, errors_ = -1;
    std::vector<int> childEnds_;
};

}  // namespace sonvera::test
