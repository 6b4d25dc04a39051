/*
 * Shared helpers for the robustness tests: a watchdog that ends the test program when a test runs
 * past its time limit, a recursive file listing, and fixture helpers that make tone files, add
 * them to the job list and check the output folder. Constructing a Watchdog starts its thread and
 * destroying it stops that thread. RunFixture holds one as a member, so every test built on it is
 * bounded by that limit.
 */
#include <gtest/gtest.h>

#include "RobustnessSupport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sonvera::robust {

namespace fs = std::filesystem;

Watchdog::Watchdog(int seconds) {
    // current_test_info is null outside a running test, so the message then says "a test".
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "a test";
    // The name is captured by value because the constructor's locals are gone by the time the
    // thread prints.
    thread_ = std::thread([this, seconds, name] {
        std::unique_lock lock(mutex_);
        // wait_for with a predicate rechecks finished_ on every wake-up, so it returns false only
        // when the full time passed with finished_ still false.
        if (!done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return finished_; })) {
            std::fprintf(stderr, "%s did not end within %d s: it hangs\n", name.c_str(), seconds);
            // std::_Exit ends the process at once, without running destructors, so a test stuck
            // holding locks cannot block the exit.
            std::_Exit(124);
        }
    });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard lock(mutex_);
        // Setting the flag under the mutex means the waiting thread cannot test it and then miss
        // the notify.
        finished_ = true;
    }
    done_.notify_all();
    thread_.join();
}

std::vector<std::string> FilesUnder(const std::string &folder) {
    std::vector<std::string> files;
    std::error_code ec;
    // The error_code overloads make a missing or unreadable folder give an empty or partial list
    // instead of throwing. The loop stops at the first error.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) files.push_back(fs::relative(it->path(), folder).string());
    return files;
}

std::string RunFixture::MakeToneAt(const std::string &relative, double seconds, const std::vector<std::string> &codec,
                                   int rate, int channels) {
    const std::string path = base() + "/" + relative;
    // Creating the parents lets callers pass nested paths such as "in/first.wav".
    fs::create_directories(fs::path(path).parent_path());
    test::MakeTone(path, seconds, rate, channels, codec);
    return path;
}

std::string RunFixture::AddTone(const std::string &relative, double seconds, const std::vector<std::string> &codec,
                                int rate, int channels) {
    const std::string path = MakeToneAt(relative, seconds, codec, rate, channels);
    // EXPECT rather than ASSERT, so a refused add is reported and the path is still returned to
    // the test.
    EXPECT_TRUE(adder.AddSourceFile(path, false)) << path;
    return path;
}

void RunFixture::ExpectEveryOutputDecodes() {
    for (const std::string &name : FilesUnder(host.folder)) {
        const test::ProbeResult probe = test::Probe(host.folder + name);
        EXPECT_TRUE(probe.ok) << name << " is left in the output folder but does not decode";
        EXPECT_GT(test::DecodedFrames(host.folder + name), 0) << name;
    }
}

}  // namespace sonvera::robust
