#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace sonvera {

// A file written byte by byte by an encoder that produces its own container.
// Every failure throws ComponentError with the system's reason.
class RawOutputFile {
public:
    RawOutputFile() = default;
    ~RawOutputFile();
    RawOutputFile(const RawOutputFile &) = delete;
    RawOutputFile &operator=(const RawOutputFile &) = delete;

    void Open(const std::string &path);
    bool IsOpen() const { return file_ != nullptr; }
    void Write(const void *data, std::size_t size);
    // Overwrites bytes already written (a header completed last).
    void WriteAt(long offset, const void *data, std::size_t size);
    void Close();

private:
    [[noreturn]] void Fail(int error) const;

    std::FILE *file_ = nullptr;
    std::string path_;
};

}  // namespace sonvera
