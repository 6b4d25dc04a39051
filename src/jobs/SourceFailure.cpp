#include "SourceFailure.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "SourceType.h"

namespace sonvera {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int error) { return std::generic_category().message(error); }

std::uint64_t BigEndian(const unsigned char *bytes, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

// An MP4 holds its index of the audio in the "moov" box; a recorder or a
// download that stops early leaves the boxes before it, and no reader can
// find the audio without it. True when the file is a run of well-formed top
// level boxes without one.
bool Mp4IndexMissing(const std::string &path, std::uint64_t size) {
    std::ifstream in(path, std::ios::binary);
    std::uint64_t offset = 0;
    bool sawBox = false;
    while (in && offset + 8 <= size) {
        std::array<unsigned char, 16> header{};
        in.seekg(static_cast<std::streamoff>(offset));
        if (!in.read(reinterpret_cast<char *>(header.data()), 8)) break;
        const bool named =
            std::all_of(header.begin() + 4, header.begin() + 8, [](unsigned char c) { return c >= 0x20 && c < 0x7f; });
        if (!named) return false;
        if (std::equal(header.begin() + 4, header.begin() + 8, "moov")) return false;
        std::uint64_t boxSize = BigEndian(header.data(), 4);
        if (boxSize == 1) {  // a 64-bit size follows the name
            if (!in.read(reinterpret_cast<char *>(header.data() + 8), 8)) break;
            boxSize = BigEndian(header.data() + 8, 8);
            if (boxSize < 16) return false;
        } else if (boxSize == 0) {  // the box runs to the end of the file
            boxSize = size - offset;
        } else if (boxSize < 8) {
            return false;
        }
        sawBox = true;
        offset += boxSize;
    }
    return sawBox;
}

// The reader's reason names the path ("Cannot open \"/a/b.mp3\": Invalid data
// ..."): the result line names it already.
std::string WithoutPath(const std::string &reason, const std::string &path) {
    const std::string named = "\"" + path + "\": ";
    const auto at = reason.find(named);
    if (at == std::string::npos) return reason;
    std::string rest = reason.substr(at + named.size());
    if (!rest.empty()) rest[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[0])));
    return rest;
}

}  // namespace

std::string FileSystemFailure(const std::string &path) {
    std::error_code ec;
    const fs::file_status link = fs::symlink_status(path, ec);
    if (ec || !fs::exists(link))
        return ec && ec != std::errc::no_such_file_or_directory ? ec.message() : "No such file or directory";
    const fs::file_status target = fs::status(path, ec);
    if (fs::is_symlink(link) && !fs::exists(target)) {
        std::error_code readError;
        const fs::path to = fs::read_symlink(path, readError);
        return "Broken link: \"" + to.string() + "\" does not exist";
    }
    if (ec) return ec.message();
    if (fs::is_directory(target)) return "It is a folder";
    if (!fs::is_regular_file(target)) return "Not a regular file";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return ErrnoText(errno);
    ::close(fd);
    if (fs::file_size(path, ec) == 0 && !ec) return "Empty file";
    return {};
}

std::string DescribeSourceFailure(const std::string &path, const ComponentError &readerError) {
    if (std::string failure = FileSystemFailure(path); !failure.empty()) return failure;
    const std::string type = ClassifySourceType(path);
    std::error_code ec;
    const std::uint64_t size = fs::file_size(path, ec);
    const bool mp4 = type == "M4A" || type == "MP4" || type == "F4A" || type == "M4V" || type == "F4V" || type == "LRV";
    if (!ec && mp4 && Mp4IndexMissing(path, size))
        return "Index missing: the MP4 file has no \"moov\" box (its writing never finished)";
    const std::string detail = WithoutPath(readerError.reason(), path);
    // FFmpeg's own words for a format it does not know say little ("Invalid argument").
    if (readerError.reason().starts_with("Cannot open ")) return "Not audio: no format Sonvera reads recognises it";
    if (detail == "no audio stream found") return "Not audio: it holds no audio stream";
    return "Cannot read its audio: " + detail;
}

}  // namespace sonvera
