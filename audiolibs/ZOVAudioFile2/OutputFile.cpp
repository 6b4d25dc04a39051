/*
 * Writes an output file through one POSIX descriptor, checking every write and turning each
 * failure into ThrowWriteError with the path and the system's message. Direct writes go through
 * write and writeAt. A muxer instead gets a lazily made AVIOContext whose callbacks write and seek
 * on the same descriptor. close runs finishIo before syncing and closing, so the context's
 * buffered bytes reach the file first.
 */
#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include "AudioEncoder.h"
#include "FfmpegReader.h"

namespace sonvera {

namespace {

constexpr int kIoBufferSize = 64 * 1024;

// Writes everything or returns the error; a write that makes no progress
// without an error is a device that takes no more.
int writeAll(int fd, const std::uint8_t *data, std::size_t size, std::int64_t *offset) {
    while (size > 0) {
        const ssize_t done = offset ? ::pwrite(fd, data, size, *offset) : ::write(fd, data, size);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return errno;
        if (done == 0) return ENOSPC;
        data += done;
        size -= static_cast<std::size_t>(done);
        if (offset) *offset += done;
    }
    return 0;
}

}  // namespace

OutputFile::~OutputFile() {
    freeIo();
    if (fd_ >= 0) ::close(fd_);
}

void OutputFile::open(const std::string &path) {
    path_ = path;
    // O_TRUNC empties an existing file, and the 0666 mode is further narrowed by the process
    // umask.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) fail(errno);
}

void OutputFile::write(const void *data, std::size_t size) {
    const int error = writeAll(fd_, static_cast<const std::uint8_t *>(data), size, nullptr);
    if (error) fail(error);
}

void OutputFile::writeAt(std::int64_t offset, const void *data, std::size_t size) {
    const int error = writeAll(fd_, static_cast<const std::uint8_t *>(data), size, &offset);
    if (error) fail(error);
}

void OutputFile::close() {
    if (fd_ < 0) return;
    finishIo();
    // Errors of delayed writes (a full disk, a network share) show here.
    const int synced = ::fsync(fd_) == 0 ? 0 : errno;
    const int closed = ::close(fd_) == 0 ? 0 : errno;
    // Cleared before any throw, so neither a second close nor the destructor closes the descriptor
    // again.
    fd_ = -1;
    // Files systems without a cache to flush (pipes, some devices) have nothing to sync.
    if (synced && synced != EINVAL && synced != EROFS) fail(synced);
    if (closed && closed != EINTR) fail(closed);
}

AVIOContext *OutputFile::io() {
    if (io_) return io_;
    auto *buffer = static_cast<unsigned char *>(av_malloc(kIoBufferSize));
    if (!buffer) fail(ENOMEM);
    // Write flag 1 and no read callback make the context write-only; this object is the opaque
    // pointer the callbacks cast back.
    io_ = avio_alloc_context(buffer, kIoBufferSize, 1, this, nullptr, &OutputFile::writePacket, &OutputFile::seekTo);
    if (!io_) {
        av_free(buffer);
        fail(ENOMEM);
    }
    // Muxers complete their headers at the end only when they can seek back.
    io_->seekable = AVIO_SEEKABLE_NORMAL;
    return io_;
}

void OutputFile::finishIo() {
    if (!io_) return;
    avio_flush(io_);
    const int error = io_->error;
    freeIo();
    // The context is freed before the throw, so a failed flush leaves nothing for freeIo to flush
    // again.
    if (error < 0) ThrowWriteError(path_, FfmpegErrorText(error));
}

void OutputFile::freeIo() {
    if (!io_) return;
    av_freep(&io_->buffer);
    avio_context_free(&io_);
}

int OutputFile::writePacket(void *opaque, std::uint8_t *data, int size) {
    auto *file = static_cast<OutputFile *>(opaque);
    const int error = writeAll(file->fd_, data, static_cast<std::size_t>(size), nullptr);
    return error ? AVERROR(error) : size;
}

std::int64_t OutputFile::seekTo(void *opaque, std::int64_t offset, int whence) {
    auto *file = static_cast<OutputFile *>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) {
        struct stat status {};
        return ::fstat(file->fd_, &status) == 0 ? status.st_size : AVERROR(errno);
    }
    const off_t at = ::lseek(file->fd_, offset, whence);
    return at < 0 ? AVERROR(errno) : at;
}

void OutputFile::fail(int error) const { ThrowWriteError(path_, std::generic_category().message(error)); }

}  // namespace sonvera
