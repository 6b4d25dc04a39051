/*
 * Writes each fuzz input to a file that readers can open by name. The folder is picked once per
 * process and reused by every later call.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace sonvera::fuzz {

const char *const kSourceExtensions[] = {".wav", ".mp3", ".mp2", ".mp1", ".ogg", ".wma", ".avi", ".mpc", ".mp+"};
const std::size_t kSourceExtensionCount = sizeof kSourceExtensions / sizeof kSourceExtensions[0];

std::string WriteInput(const std::uint8_t *data, std::size_t size, const std::string &extension) {
    return writeInputAs(data, size, "input" + extension);
}

std::string writeInputAs(const std::uint8_t *data, std::size_t size, const std::string &fileName) {
    // Picked once: /dev/shm when it is a directory, else TMPDIR, else /tmp. The process id is
    // appended, so parallel fuzzing processes never share a file.
    static const std::string folder = [] {
        const char *shm = "/dev/shm";
        const char *tmp = std::getenv("TMPDIR");
        std::string base = std::filesystem::is_directory(shm) ? shm : tmp ? tmp : "/tmp";
        return base + "/sonvera-fuzz-" + std::to_string(getpid());
    }();
    // Only the name is static, so the folder is made here on each call; a folder that already
    // exists is no error.
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + fileName;
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    // An empty input writes nothing and leaves an empty file; a short write aborts the run.
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    return path;
}

}  // namespace sonvera::fuzz
