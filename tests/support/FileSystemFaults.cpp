/*
 * Lets tests running as root meet file permissions and full or read-only file systems.
 * PermissionsApply drops the calling thread's effective capabilities that override permissions and
 * raises them again on destruction. runWithoutOverrides instead gives them up for good on a fresh
 * thread that runs the work and is joined. ScopedMount mounts a size-limited tmpfs or a read-only
 * bind over a folder and detaches it when it goes away. Each of them reports failure through ok()
 * or a reason string instead of throwing.
 */
#include "FileSystemFaults.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <thread>

namespace sonvera::test {

namespace {

// All three capabilities are numbered below 32, so they live in the first of the two capability
// words.
constexpr std::uint32_t kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

// Both act on the calling thread only.
bool ReadCaps(__user_cap_data_struct (&data)[2]) {
    // Version 3 reads and writes two data structs, and pid 0 names the calling thread.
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
    // When none of the three is in effect, as for a user who is not root, nothing is dropped and
    // the destructor does nothing.
    if ((data[0].effective & kOverrides) == 0) {
        ok_ = true;  // permissions apply already
        return;
    }
    // Only the effective set is cleared; the permitted set keeps the three so the destructor can
    // raise them again.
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
        // Raises again only the capabilities still permitted, so any given up in the meantime stay
        // off.
        data[0].effective |= kOverrides & data[0].permitted;
        WriteCaps(data);
    }
}

namespace {

std::string runWithoutOverrides(const std::function<void()> &work, bool programsToo) {
    std::string reason;
    // A thread of its own keeps the drop away from the caller's thread and the rest of the
    // process; reason is written only on paths where the work does not run.
    std::thread thread([&] {
        // Root gets every capability of its bounding set back when it starts a program.
        if (programsToo)
            for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                if (prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) {
                    reason = std::string("cannot drop a capability from the bounding set: ") + std::strerror(errno);
                    return;
                }
        __user_cap_data_struct data[2]{};
        if (!ReadCaps(data)) {
            reason = std::string("cannot read the thread's capabilities: ") + std::strerror(errno);
            return;
        }
        data[0].effective &= ~kOverrides;
        // Clearing the permitted and inheritable sets as well means the thread cannot take the
        // capabilities back.
        data[0].permitted &= ~kOverrides;
        data[0].inheritable &= ~kOverrides;
        if (!WriteCaps(data)) {
            reason =
                std::string("cannot drop the capabilities that override file permissions: ") + std::strerror(errno);
            return;
        }
        try {
            work();
        } catch (const std::exception &e) {
            // An exception escaping the thread would end the process, so it is turned into a test
            // failure instead.
            ADD_FAILURE() << "unexpected exception: " << e.what();
        }
    });
    thread.join();
    return reason;
}

}  // namespace

std::string runWithPermissionsApplied(const std::function<void()> &work) { return runWithoutOverrides(work, false); }

std::string runWithPermissionsAppliedToPrograms(const std::function<void()> &work) {
    return runWithoutOverrides(work, true);
}

ScopedMount ScopedMount::Tmpfs(const std::string &folder, int kibibytes) {
    ScopedMount m;
    m.folder_ = folder;
    if (geteuid() != 0) {
        m.reason_ = "mounting a small file system needs root";
        return m;
    }
    // A size of 512 gives the option string "size=512k".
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
    // On Linux a bind mount ignores the read-only flag when it is created, which is why a separate
    // remount is needed.
    if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        m.reason_ = std::string("cannot remount read-only: ") + std::strerror(errno);
        umount2(folder.c_str(), MNT_DETACH);
        m.ok_ = false;
    }
    return m;
}

ScopedMount::ScopedMount(ScopedMount &&other) noexcept
    : folder_(std::move(other.folder_)), ok_(other.ok_), reason_(std::move(other.reason_)) {
    // The moved-from object no longer unmounts, so the folder is unmounted only once.
    other.ok_ = false;
}

ScopedMount::~ScopedMount() {
    // MNT_DETACH unmounts even while files under the folder are still open.
    if (ok_) umount2(folder_.c_str(), MNT_DETACH);
}

}  // namespace sonvera::test
