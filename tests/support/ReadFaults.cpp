/*
 * Defines read() for the whole program, in front of the C library's, and makes reads of one file
 * fail past a byte offset while a ScopedReadFault has armed the shared Fault record. Every other
 * read goes to the next read() the dynamic linker finds.
 */
#include "ReadFaults.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>

namespace {

// The file is matched by device and inode, so any path or descriptor to it counts. armed is stored
// with release after the other fields are written, so a read that sees it set also sees them.
struct Fault {
    std::atomic<bool> armed{false};
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t goodBytes = 0;
    int error = 0;
    std::atomic<int> failed{0};
};

Fault fault;

ssize_t realRead(int fd, void *buffer, size_t size) {
    using Read = ssize_t (*)(int, void *, size_t);
    // Looked up once; if no next read() is found, the system call is made directly.
    static const Read next = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
    if (next) return next(fd, buffer, size);
    return syscall(SYS_read, fd, buffer, size);
}

}  // namespace

extern "C" ssize_t read(int fd, void *buffer, size_t size) {
    if (fault.armed.load(std::memory_order_acquire)) {
        struct stat status {};
        if (fstat(fd, &status) == 0 && status.st_dev == fault.device && status.st_ino == fault.inode) {
            const off_t at = lseek(fd, 0, SEEK_CUR);
            // With goodBytes 100, a 64-byte read at offset 90 is cut to 10 bytes. The next read,
            // at offset 100, fails with error and is counted in failed.
            if (at >= fault.goodBytes) {
                ++fault.failed;
                errno = fault.error;
                return -1;
            }
            if (at >= 0 && at + static_cast<std::int64_t>(size) > fault.goodBytes)
                size = static_cast<size_t>(fault.goodBytes - at);
        }
    }
    return realRead(fd, buffer, size);
}

namespace sonvera::test {

ScopedReadFault::ScopedReadFault(const std::string &path, std::int64_t goodBytes, int error) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) throw std::runtime_error("no file " + path + " to make fail");
    fault.device = status.st_dev;
    fault.inode = status.st_ino;
    fault.goodBytes = goodBytes;
    fault.error = error;
    fault.failed = 0;
    fault.armed.store(true, std::memory_order_release);
}

ScopedReadFault::~ScopedReadFault() { fault.armed.store(false, std::memory_order_release); }

int ScopedReadFault::failedReads() const { return fault.failed.load(); }

}  // namespace sonvera::test
