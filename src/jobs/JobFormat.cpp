/*
 * Formats durations and sizes for the job list's cells and reads a source's size from the file
 * system.
 */
#include "JobFormat.h"

#include <cstdio>
#include <filesystem>

namespace sonvera {

std::string FormatDuration(double seconds) {
    // Works in whole tenths, truncated: 3725.46 s is 37254 tenths, which gives "01:02:05.4".
    const auto tenthsTotal = static_cast<long long>(seconds * 10);
    const long long hours = tenthsTotal / 36000;
    const long long minutes = (tenthsTotal % 36000) / 600;
    const long long secs = (tenthsTotal % 600) / 10;
    const long long tenths = tenthsTotal % 10;
    char text[64];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%01lld", hours, minutes, secs, tenths);
    return text;
}

std::string FormatSizeMB(std::uint64_t bytes) {
    char text[64];
    // 3500000 bytes divided by 1048576 show as "3.34".
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(bytes) / 1048576.0);
    return text;
}

std::string FormatSizeMB(std::optional<std::uint64_t> bytes) {
    return bytes ? FormatSizeMB(*bytes) : std::string(kUnknownSizeText);
}

std::optional<std::uint64_t> GetSourceFileSize(const std::string &path) {
    std::error_code error;
    const std::filesystem::path file = std::filesystem::u8path(path);
    // Errors go into error instead of throwing; a folder or a missing path gives nothing.
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return std::nullopt;
    return static_cast<std::uint64_t>(size);
}

}  // namespace sonvera
