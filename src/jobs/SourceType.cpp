#include "SourceType.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace sonvera {

std::string ClassifySourceType(const std::string &path) {
    static const std::array<const char *, 9> kTypes = {"MP3", "MP2", "MP1", "WAV", "WMA",
                                                       "OGG", "AVI", "MPC", "MP+"};
    const auto dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? path : path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const char *type : kTypes)
        if (extension == type) return extension;
    return "UNSUPPORT";
}

bool IsWmaSourceType(const std::string &type) {
    return type.size() == 3 && std::toupper(static_cast<unsigned char>(type[0])) == 'W' &&
           std::toupper(static_cast<unsigned char>(type[1])) == 'M' &&
           std::toupper(static_cast<unsigned char>(type[2])) == 'A';
}

}  // namespace sonvera
