#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sonvera::fuzz {

// Writes the input to a file of this process with the given extension (the
// readers go by the file name) and returns its path.
std::string WriteInput(const std::uint8_t *data, std::size_t size, const std::string &extension);

// The same with a file name of the caller's, for readers that look for one.
std::string writeInputAs(const std::uint8_t *data, std::size_t size, const std::string &fileName);

// The source extensions the program adds; the first input byte picks one.
extern const char *const kSourceExtensions[];
extern const std::size_t kSourceExtensionCount;

}  // namespace sonvera::fuzz
