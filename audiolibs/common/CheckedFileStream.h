#pragma once

#include <string>

#include <taglib/tiostream.h>

namespace sonvera {

// A file for TagLib to read and rewrite whose every read, write, move and
// truncation is checked. TagLib's own file stream ignores the results of its
// writes, so a full disk during a tag save leaves a damaged file that the
// save reports as written; this one remembers the first failure instead.
class CheckedFileStream final : public TagLib::IOStream {
public:
    enum class Mode { Read, ReadWrite };
    CheckedFileStream(const std::string &path, Mode mode);
    // Closes without checking; call finish to have the outcome.
    ~CheckedFileStream() override;
    CheckedFileStream(const CheckedFileStream &) = delete;
    CheckedFileStream &operator=(const CheckedFileStream &) = delete;

    // The system's error of the first operation that failed (also opening),
    // 0 while all went well.
    int error() const { return error_; }
    // Flushes what was written to the disk and closes; returns error().
    int finish();

    TagLib::FileName name() const override { return path_.c_str(); }
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector &data) override;
    void insert(const TagLib::ByteVector &data, unsigned long start = 0, unsigned long replace = 0) override;
    void removeBlock(unsigned long start = 0, unsigned long length = 0) override;
    bool readOnly() const override { return mode_ == Mode::Read; }
    bool isOpen() const override { return fd_ >= 0; }
    void seek(long offset, Position p = Beginning) override;
    long tell() const override;
    long length() override;
    void truncate(long length) override;

private:
    bool check(bool ok);
    bool readAt(long offset, char *data, long size);
    bool writeAt(long offset, const char *data, long size);

    std::string path_;
    Mode mode_;
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace sonvera
