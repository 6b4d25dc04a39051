#pragma once

#include <QTemporaryDir>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ConversionFixture.h"
#include "TestSupport.h"
#include "app/ComponentLibraries.h"
#include "conversion/ConversionRun.h"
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

// Root ignores file permissions; while this lives, the calling thread does
// not (its effective capabilities to override them are dropped).
class PermissionsApply {
public:
    PermissionsApply();
    ~PermissionsApply();
    PermissionsApply(const PermissionsApply &) = delete;
    PermissionsApply &operator=(const PermissionsApply &) = delete;
    // False when permissions cannot be made to apply; the reason says why.
    bool ok() const { return ok_; }
    const std::string &reason() const { return reason_; }

private:
    bool ok_ = false;
    bool dropped_ = false;
    std::string reason_;
};

// A file system mounted by the test for as long as this lives (root only).
class ScopedMount {
public:
    // A tmpfs of the given size in kibibytes over the folder.
    static ScopedMount Tmpfs(const std::string &folder, int kibibytes);
    // The folder itself again, read-only.
    static ScopedMount ReadOnlyBind(const std::string &folder);
    ScopedMount(ScopedMount &&other) noexcept;
    ~ScopedMount();
    bool ok() const { return ok_; }
    const std::string &reason() const { return reason_; }

private:
    ScopedMount() = default;
    std::string folder_;
    bool ok_ = false;
    std::string reason_;
};

using test::FakeHost;

using test::ReadBytes;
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
