#include <gtest/gtest.h>

#include "RobustnessSupport.h"

#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sonvera::robust {

namespace fs = std::filesystem;

Watchdog::Watchdog(int seconds) {
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "a test";
    thread_ = std::thread([this, seconds, name] {
        std::unique_lock lock(mutex_);
        if (!done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return finished_; })) {
            std::fprintf(stderr, "%s did not end within %d s: it hangs\n", name.c_str(), seconds);
            std::_Exit(124);
        }
    });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    done_.notify_all();
    thread_.join();
}

namespace {

constexpr std::uint32_t kOverrides =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool ReadCaps(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool WriteCaps(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

PermissionsApply::PermissionsApply() {
    __user_cap_data_struct data[2]{};
    if (!ReadCaps(data)) {
        reason_ = std::string("cannot read the thread's capabilities: ") + std::strerror(errno);
        return;
    }
    if ((data[0].effective & kOverrides) == 0) {
        ok_ = true;  // permissions apply already
        return;
    }
    data[0].effective &= ~kOverrides;
    if (!WriteCaps(data)) {
        reason_ = std::string("cannot drop the capabilities that override file permissions: ") + std::strerror(errno);
        return;
    }
    dropped_ = true;
    ok_ = true;
}

PermissionsApply::~PermissionsApply() {
    if (!dropped_) return;
    __user_cap_data_struct data[2]{};
    if (ReadCaps(data)) {
        data[0].effective |= kOverrides & data[0].permitted;
        WriteCaps(data);
    }
}

ScopedMount ScopedMount::Tmpfs(const std::string &folder, int kibibytes) {
    ScopedMount m;
    m.folder_ = folder;
    if (geteuid() != 0) {
        m.reason_ = "mounting a small file system needs root";
        return m;
    }
    const std::string options = "size=" + std::to_string(kibibytes) + "k";
    m.ok_ = mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!m.ok_) m.reason_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    return m;
}

ScopedMount ScopedMount::ReadOnlyBind(const std::string &folder) {
    ScopedMount m;
    m.folder_ = folder;
    if (geteuid() != 0) {
        m.reason_ = "a read-only bind mount needs root";
        return m;
    }
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        m.reason_ = std::string("cannot bind-mount: ") + std::strerror(errno);
        return m;
    }
    m.ok_ = true;  // unmounted by the destructor from here on
    if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        m.reason_ = std::string("cannot remount read-only: ") + std::strerror(errno);
        umount2(folder.c_str(), MNT_DETACH);
        m.ok_ = false;
    }
    return m;
}

ScopedMount::ScopedMount(ScopedMount &&other) noexcept
    : folder_(std::move(other.folder_)), ok_(other.ok_), reason_(std::move(other.reason_)) {
    other.ok_ = false;
}

ScopedMount::~ScopedMount() {
    if (ok_) umount2(folder_.c_str(), MNT_DETACH);
}

std::vector<std::string> FilesUnder(const std::string &folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) files.push_back(fs::relative(it->path(), folder).string());
    return files;
}

std::string RunFixture::MakeToneAt(const std::string &relative, double seconds, const std::vector<std::string> &codec,
                                   int rate, int channels) {
    const std::string path = base() + "/" + relative;
    fs::create_directories(fs::path(path).parent_path());
    test::MakeTone(path, seconds, rate, channels, codec);
    return path;
}

std::string RunFixture::AddTone(const std::string &relative, double seconds, const std::vector<std::string> &codec,
                                int rate, int channels) {
    const std::string path = MakeToneAt(relative, seconds, codec, rate, channels);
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
