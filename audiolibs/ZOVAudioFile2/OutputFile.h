#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct AVIOContext;

namespace sonvera {

// An output file written through one descriptor. Every write is checked (a
// short write is an error), and close() flushes the system's cache to the disk
// and checks that and the close: a file whose writing failed anywhere never
// passes for finished. Every failure throws ComponentError with the
// system's reason.
class OutputFile {
public:
    OutputFile() = default;
    // Closes without the checks: the output is being abandoned.
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Creates the file, or empties the one there.
    void open(const std::string &path);
    bool isOpen() const { return fd_ >= 0; }
    // Writes at the current position.
    void write(const void *data, std::size_t size);
    // Overwrites bytes already written (a header completed last); the
    // current position stays.
    void writeAt(std::int64_t offset, const void *data, std::size_t size);
    void close();

    // An FFmpeg I/O context that writes into this file, for a muxer. It is
    // flushed and freed by finishIo (checked) or by the destructor.
    AVIOContext *io();
    void finishIo();

private:
    [[noreturn]] void fail(int error) const;
    static int writePacket(void *opaque, std::uint8_t *data, int size);
    static std::int64_t seekTo(void *opaque, std::int64_t offset, int whence);
    void freeIo();

    int fd_ = -1;
    std::string path_;
    AVIOContext *io_ = nullptr;
};

}  // namespace sonvera
