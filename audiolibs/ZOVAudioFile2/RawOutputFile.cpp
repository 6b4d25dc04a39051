/*
 * Writes an output file through C stdio, throwing ThrowWriteError with the path and the strerror
 * text when an open, write, seek or close fails.
 */
#include "RawOutputFile.h"

#include <cerrno>
#include <cstring>

#include "AudioEncoder.h"

namespace sonvera {

RawOutputFile::~RawOutputFile() {
    if (file_) std::fclose(file_);
}

void RawOutputFile::Open(const std::string &path) {
    path_ = path;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) Fail(errno);
}

void RawOutputFile::Write(const void *data, std::size_t size) {
    if (size > 0 && std::fwrite(data, 1, size, file_) != size) Fail(errno);
}

// Seeks back to the end afterwards, so later writes append whatever the position was before.
void RawOutputFile::WriteAt(long offset, const void *data, std::size_t size) {
    if (std::fseek(file_, offset, SEEK_SET) != 0) Fail(errno);
    Write(data, size);
    if (std::fseek(file_, 0, SEEK_END) != 0) Fail(errno);
}

void RawOutputFile::Close() {
    if (!file_) return;
    // file_ is cleared before the check, so the destructor does not retry a failed close.
    const int result = std::fclose(file_);
    file_ = nullptr;
    if (result != 0) Fail(errno);
}

void RawOutputFile::Fail(int error) const { ThrowWriteError(path_, std::strerror(error)); }

}  // namespace sonvera
