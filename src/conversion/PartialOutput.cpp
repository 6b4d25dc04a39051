/*
 * Writes an output under a hidden, locked temporary name in its final folder, and moves it to the
 * final name only once complete. Every step works relative to one folder descriptor. Publish or
 * Replace renames the temporary and releases its lock, and the destructor removes it if neither
 * ran. RemoveStale deletes temporaries whose creators no longer hold their lock, recognised by
 * IsPartialName.
 */
#include "PartialOutput.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace sonvera {
namespace {

constexpr const char *kMark = ".sonvera-part-";
constexpr std::size_t kMaxName = 255;

std::string folderOf(const std::string &path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string &path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The first `bytes` bytes of UTF-8 text, never splitting a character.
std::string cutUtf8(std::string text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
    text.resize(bytes);
    return text;
}

bool sameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

PartialOutput::PartialOutput(const std::string &finalPath) {
    // Shared by all instances, so together with the process id each attempt's mark is new within
    // this process.
    static std::atomic<unsigned> counter{0};
    const std::string folder = folderOf(finalPath);
    folder_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) {
        error_ = std::strerror(errno);
        return;
    }
    const std::string finalName = nameOf(finalPath);
    const auto dot = finalName.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : finalName.substr(dot);
    const std::string stem = finalName.substr(0, finalName.size() - extension.size());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string mark = kMark + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        // Worked example: ".sonvera-part-1234-1" is 20 bytes, so with ".flac" the stem keeps 255 -
        // 1 - 20 - 5 = 229 bytes. The 1 is the leading dot, and the extension counts for at most
        // half the limit.
        const std::size_t room = kMaxName - 1 - mark.size() - std::min(extension.size(), kMaxName / 2);
        std::string name = "." + cutUtf8(stem, room) + mark + extension.substr(0, kMaxName / 2);
        const int fd = ::openat(folder_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            // O_EXCL refuses a name already in use, and the loop tries again with the next counter
            // value.
            if (errno == EEXIST) continue;
            error_ = std::strerror(errno);
            return;
        }
        // Locked from the start; a cleaner that got in between has it now and removes it.
        struct stat opened = {}, named = {};
        // The attempt is dropped if the lock fails or the name no longer leads to the file just
        // opened.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &opened) != 0 ||
            ::fstatat(folder_, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(opened, named)) {
            ::close(fd);
            continue;
        }
        lock_ = fd;
        name_ = std::move(name);
        path_ = folder + name_;
        return;
    }
    error_ = "no free name for a temporary file";
}

PartialOutput::~PartialOutput() {
    if (!published_) Discard();
    if (lock_ >= 0) ::close(lock_);
    if (folder_ >= 0) ::close(folder_);
}

void PartialOutput::Discard() {
    // Removed while still locked: no cleaner can take it for a left-over meanwhile.
    if (lock_ >= 0) ::unlinkat(folder_, name_.c_str(), 0);
}

bool PartialOutput::PlaceExclusively(const std::string &target, int &error) {
    // This is the fallback when RENAME_NOREPLACE is unavailable. Creating the target with O_EXCL
    // claims the name, so the plain rename then overwrites only that empty placeholder.
    const int fd = ::openat(folder_, target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = errno;
        return false;
    }
    ::close(fd);
    // Replaces only the empty file just created for this.
    if (::renameat(folder_, name_.c_str(), folder_, target.c_str()) == 0) return true;
    error = errno;
    ::unlinkat(folder_, target.c_str(), 0);
    return false;
}

std::string PartialOutput::Publish(std::string finalPath, const NextName &nextName) {
    if (!ok()) throw std::runtime_error(error_);
    for (;;) {
        const std::string target = nameOf(finalPath);
        int error = 0;
        bool placed = false;
        if (!exclusiveCreate_) {
            placed = ::renameat2(folder_, name_.c_str(), folder_, target.c_str(), RENAME_NOREPLACE) == 0;
            error = placed ? 0 : errno;
            // FAT and exFAT on older kernels, some network file systems.
            if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
                // Once the file system refuses RENAME_NOREPLACE, every later attempt by this
                // object uses the placeholder method.
                exclusiveCreate_ = true;
                continue;
            }
        } else {
            placed = PlaceExclusively(target, error);
        }
        if (placed) {
            Placed(finalPath);
            return finalPath;
        }
        // Only a taken name moves on to nextName's candidate. Any other error throws, and the
        // unpublished temporary is then removed by the destructor.
        if (error != EEXIST) throw std::runtime_error(std::strerror(error));
        finalPath = nextName(finalPath);
    }
}

void PartialOutput::Replace(const std::string &finalPath) {
    if (!ok()) throw std::runtime_error(error_);
    if (::renameat(folder_, name_.c_str(), folder_, nameOf(finalPath).c_str()) != 0)
        throw std::runtime_error(std::strerror(errno));
    Placed(finalPath);
}

// Setting published_ keeps the destructor from unlinking the file under its new name. The lock is
// released only after the rename.
void PartialOutput::Placed(const std::string &finalPath) {
    published_ = true;
    path_ = finalPath;
    ::close(lock_);
    lock_ = -1;
}

bool PartialOutput::IsPartialName(const std::string &fileName) {
    // "." <stem> kMark <process> "-" <counter> <extension>, as the constructor makes them.
    const auto mark = fileName.rfind(kMark);
    if (fileName.empty() || fileName[0] != '.' || mark == std::string::npos || mark == 0) return false;
    std::size_t at = mark + std::strlen(kMark);
    const auto digits = [&] {
        const std::size_t start = at;
        while (at < fileName.size() && fileName[at] >= '0' && fileName[at] <= '9') ++at;
        return at > start;
    };
    // After the mark come digits, a '-', more digits, and then either nothing or one extension
    // with a single dot. ".a.sonvera-part-12-3.flac" matches, but ".a.sonvera-part-12.flac" does
    // not.
    if (!digits() || at >= fileName.size() || fileName[at++] != '-' || !digits()) return false;
    const std::string extension = fileName.substr(at);
    return extension.empty() || (extension[0] == '.' && extension.find('.', 1) == std::string::npos);
}

void PartialOutput::RemoveStale(const std::string &folder) {
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!IsPartialName(name)) continue;
        // O_NOFOLLOW passes over links, and O_NONBLOCK keeps the open of a special file from
        // blocking.
        const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened = {}, named = {};
        // Only a regular file that no process holds locked, and still the one under that name.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named))
            ::unlinkat(dirFd, name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace sonvera
