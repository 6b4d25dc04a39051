#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sonvera {

// The text a size column shows when the file's size could not be read.
inline constexpr const char *kUnknownSizeText = "?";

// "hh:mm:ss.t"; hours take as many digits as they need.
std::string FormatDuration(double seconds);

// Megabytes with two decimals ("3.34").
std::string FormatSizeMB(std::uint64_t bytes);
// As above, or kUnknownSizeText when there is no size.
std::string FormatSizeMB(std::optional<std::uint64_t> bytes);

// The file's size in bytes, or nothing when it cannot be read.
std::optional<std::uint64_t> GetSourceFileSize(const std::string &path);

}  // namespace sonvera
