/*
 * std::filesystem checks that use error_code overloads, so any error reads as false instead of
 * throwing.
 */
#include "FolderHelpers.h"

#include <filesystem>

namespace sonvera {

namespace fs = std::filesystem;

bool FileExists(const std::string &path) {
    if (path.empty()) return false;
    std::error_code ec;
    // A dangling link still occupies the name.
    return fs::exists(fs::symlink_status(path, ec));
}

bool FolderExists(const std::string &path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool CreateFolderPath(const std::string &path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    // Checked again afterwards, because create_directories returns false when the folder already
    // existed.
    return FolderExists(path);
}

}  // namespace sonvera
