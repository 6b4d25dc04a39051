// ScopedReadFault for a program a test starts (sonvera-convert): built into a
// library that the test preloads (LD_PRELOAD), whose read() then comes before
// the C library's in every part of the program. It arms itself when loaded,
// for the whole process, from the environment:
//   SONVERA_READ_FAULT_PATH   the file whose reads fail
//   SONVERA_READ_FAULT_AFTER  how many of its bytes still read well
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

#include "ReadFaults.h"

namespace {

struct ArmedFromEnvironment {
    ArmedFromEnvironment() {
        const char *path = std::getenv("SONVERA_READ_FAULT_PATH");
        const char *after = std::getenv("SONVERA_READ_FAULT_AFTER");
        if (!path || !after) return;
        try {
            fault.emplace(path, std::atoll(after));
        } catch (const std::exception &e) {
            // A test that meant a fault and got none would pass for the wrong reason.
            std::fprintf(stderr, "read fault: %s\n", e.what());
            std::abort();
        }
    }
    std::optional<sonvera::test::ScopedReadFault> fault;
};

const ArmedFromEnvironment armed;

}  // namespace
