/*
 * Implements a TagLib stream on a POSIX file descriptor that records the first failing call's
 * errno in error_. check is the single place failures are recorded. writeBlock, insert,
 * removeBlock and truncate do nothing once error_ is set, so after one failure the file stays as
 * it was at that point. readAt and writeAt loop over pread and pwrite until the whole range is
 * done, while readBlock and writeBlock work at the descriptor's current offset. finish must be
 * called to learn the outcome, since the destructor closes without checking.
 */
#include "CheckedFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace sonvera {

namespace {
constexpr long kMoveChunk = 1024 * 1024;
}  // namespace

CheckedFileStream::CheckedFileStream(const std::string &path, Mode mode) : path_(path), mode_(mode) {
    fd_ = ::open(path.c_str(), (mode == Mode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    check(fd_ >= 0);
}

CheckedFileStream::~CheckedFileStream() {
    if (fd_ >= 0) ::close(fd_);
}

int CheckedFileStream::finish() {
    if (fd_ < 0) return error_;
    // EINVAL only means the file can't be synced, which is not counted as a failure.
    if (mode_ == Mode::ReadWrite) check(::fsync(fd_) == 0 || errno == EINVAL);
    check(::close(fd_) == 0 || errno == EINTR);
    fd_ = -1;
    return error_;
}

bool CheckedFileStream::check(bool ok) {
    // Only the first failure is kept; a failure with errno 0 is recorded as EIO so that error()
    // stays nonzero.
    if (!ok && error_ == 0) error_ = errno ? errno : EIO;
    return ok;
}

bool CheckedFileStream::readAt(long offset, char *data, long size) {
    while (size > 0) {
        const ssize_t got = ::pread(fd_, data, static_cast<size_t>(size), offset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got == 0) errno = EIO;  // the file ended where it may not
            return check(false);
        }
        data += got;
        offset += got;
        size -= got;
    }
    return true;
}

bool CheckedFileStream::writeAt(long offset, const char *data, long size) {
    if (mode_ == Mode::Read) {
        errno = EBADF;
        return check(false);
    }
    while (size > 0) {
        const ssize_t done = ::pwrite(fd_, data, static_cast<size_t>(size), offset);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            if (done == 0) errno = ENOSPC;
            return check(false);
        }
        data += done;
        offset += done;
        size -= done;
    }
    return true;
}

TagLib::ByteVector CheckedFileStream::readBlock(unsigned long length) {
    if (fd_ < 0 || length == 0) return {};
    TagLib::ByteVector data(static_cast<unsigned int>(length), 0);
    unsigned long got = 0;
    while (got < length) {
        // Reads at the descriptor's offset, which advances it as TagLib expects after a readBlock.
        const ssize_t n = ::read(fd_, data.data() + got, length - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) check(false);
        if (n <= 0) break;  // a read past the end is how TagLib finds the end
        got += static_cast<unsigned long>(n);
    }
    // A short read leaves fewer bytes than asked, so the vector shrinks to what came.
    data.resize(static_cast<unsigned int>(got));
    return data;
}

void CheckedFileStream::writeBlock(const TagLib::ByteVector &data) {
    if (fd_ < 0 || error_) return;
    // pwrite leaves the offset where it was, so it is moved past the written bytes by hand.
    const long at = tell();
    if (at >= 0 && writeAt(at, data.data(), data.size())) seek(at + static_cast<long>(data.size()));
}

void CheckedFileStream::insert(const TagLib::ByteVector &data, unsigned long start, unsigned long replace) {
    if (fd_ < 0 || error_) return;
    const long size = static_cast<long>(data.size());
    const long from = static_cast<long>(start + replace);  // the first byte that stays
    // Example: 10 bytes replacing 4 at 100 give shift 6, moving the bytes from 104 up to 110; 2
    // bytes replacing 5 give shift -3, handled by a write and a removal of 3 bytes at 102.
    const long shift = size - static_cast<long>(replace);
    if (shift < 0) {
        if (!writeAt(static_cast<long>(start), data.data(), size)) return;
        removeBlock(start + data.size(), static_cast<unsigned long>(-shift));
        seek(static_cast<long>(start) + size);
        return;
    }
    if (shift > 0) {
        // Claim the room first: a disk too full for it fails the save before any byte of the file moved.
        const long end = length();
        const std::vector<char> zeros(static_cast<std::size_t>(std::min(kMoveChunk, shift)), 0);
        for (long at = end; at < end + shift && !error_; at += static_cast<long>(zeros.size()))
            writeAt(at, zeros.data(), std::min<long>(static_cast<long>(zeros.size()), end + shift - at));
        if (error_) {
            // The room that was written is cut off again; the result is ignored, as the error is
            // already recorded.
            [[maybe_unused]] const int ignored = ::ftruncate(fd_, end);
            return;
        }
        // Move the rest up from its end backwards, so that nothing is read after it was overwritten.
        std::vector<char> chunk(static_cast<std::size_t>(std::min(kMoveChunk, std::max(end - from, 1L))));
        for (long to = end; to > from && !error_;) {
            const long n = std::min<long>(static_cast<long>(chunk.size()), to - from);
            to -= n;
            // A failed read sets error_, which ends the loop.
            if (readAt(to, chunk.data(), n)) writeAt(to + shift, chunk.data(), n);
        }
        if (error_) return;
    }
    if (writeAt(static_cast<long>(start), data.data(), size)) seek(static_cast<long>(start) + size);
}

void CheckedFileStream::removeBlock(unsigned long start, unsigned long length) {
    if (fd_ < 0 || error_ || length == 0) return;
    const long end = this->length();
    const long gone = static_cast<long>(length);
    std::vector<char> chunk(static_cast<std::size_t>(kMoveChunk));
    for (long from = static_cast<long>(start) + gone; from < end && !error_;) {
        const long n = std::min<long>(kMoveChunk, end - from);
        if (readAt(from, chunk.data(), n)) writeAt(from - gone, chunk.data(), n);
        from += n;
    }
    // Example: end 100, start 90, length 20 gives 80, so the max keeps the file at 90.
    if (!error_) truncate(std::max(end - gone, static_cast<long>(start)));
}

void CheckedFileStream::seek(long offset, Position p) {
    if (fd_ < 0) return;
    const int whence = p == Beginning ? SEEK_SET : p == Current ? SEEK_CUR : SEEK_END;
    check(::lseek(fd_, offset, whence) >= 0);
}

// Returns -1 once the stream is closed, as a failed lseek would.
long CheckedFileStream::tell() const { return fd_ < 0 ? -1 : static_cast<long>(::lseek(fd_, 0, SEEK_CUR)); }

long CheckedFileStream::length() {
    struct stat status {};
    if (fd_ < 0 || !check(::fstat(fd_, &status) == 0)) return 0;
    return static_cast<long>(status.st_size);
}

void CheckedFileStream::truncate(long length) {
    if (fd_ < 0 || error_) return;
    if (mode_ == Mode::Read) {
        errno = EBADF;
        check(false);
        return;
    }
    check(::ftruncate(fd_, length) == 0);
}

}  // namespace sonvera
