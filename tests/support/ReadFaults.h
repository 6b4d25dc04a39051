#pragma once

#include <cerrno>
#include <cstdint>
#include <string>

namespace sonvera::test {

// Makes one file fail to read the way a failing disk or a dropped network
// share does: while this lives, every read() of that file past `goodBytes`
// fails with `error` (a read that reaches that point returns the bytes before
// it). Other files, and the same file before that point, read as usual.
//
// It works by defining read() in the test program, in front of the C
// library's; a test program that uses it links the library with
// sonvera_use_read_faults(<target>) in CMake. A program that a test starts
// gets it by preloading sonvera_read_faults_preload (ReadFaultPreload.cpp).
class ScopedReadFault {
public:
    ScopedReadFault(const std::string &path, std::int64_t goodBytes, int error = EIO);
    ~ScopedReadFault();
    ScopedReadFault(const ScopedReadFault &) = delete;
    ScopedReadFault &operator=(const ScopedReadFault &) = delete;

    // How many reads have failed so far.
    int failedReads() const;
};

}  // namespace sonvera::test
