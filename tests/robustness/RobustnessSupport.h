#pragma once

#include <QTemporaryDir>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ConversionFixture.h"
#include "FileSystemFaults.h"
#include "TestSupport.h"
#include "app/ComponentLibraries.h"
#include "conversion/RunController.h"
#include "jobs/SourceAdder.h"

namespace sonvera::robust {

// Ends the whole test program when a test runs for longer than any sane run
// would: a hang becomes a failure with a name instead of a stuck CI job.
class Watchdog {
public:
    explicit Watchdog(int seconds);
    ~Watchdog();
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

using test::FakeHost;
using test::PermissionsApply;
using test::ReadBytes;
using test::ScopedMount;
using test::WriteBytes;
// Every regular file under the folder, as paths relative to it.
std::vector<std::string> FilesUnder(const std::string &folder);

// The conversion run with real components and a fake window, under a watchdog.
class RunFixture : public test::ConversionRunFixture {
protected:
    // A generated source, added to the job list the way "Add Files" does.
    std::string AddTone(const std::string &relative, double seconds, const std::vector<std::string> &codec,
                        int rate = 44100, int channels = 2);
    std::string MakeToneAt(const std::string &relative, double seconds, const std::vector<std::string> &codec,
                           int rate = 44100, int channels = 2);
    std::string reason(int i) { return jobs.At(i)->statusReason; }
    // Every file left in the output folder is a whole file an independent decoder reads.
    void ExpectEveryOutputDecodes();

    Watchdog watchdog{300};
};

}  // namespace sonvera::robust
