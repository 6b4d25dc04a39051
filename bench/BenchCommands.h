#pragma once

#include <string>
#include <vector>

namespace sonvera::bench {

// sonvera-bench add FILE_OR_FOLDER...
int RunAdd(const std::vector<std::string> &args);

// sonvera-bench convert --settings PARAM_INI --out DIR [--format mp3|wma|wav|ogg|mp2] FILE...
int RunConvert(const std::vector<std::string> &args);

// Exit code of a command line that cannot be run.
inline constexpr int kUsageError = 2;

}  // namespace sonvera::bench
