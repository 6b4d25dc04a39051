#pragma once

#include <string>

#include "components/ComponentError.h"

namespace sonvera {

// Why a source the reader refused cannot be added, in words for the user and
// without its path: what the file system says first (no such file, a broken
// link, permission denied, an empty file...), then what is wrong inside the
// file (an MP4 without its index, data that is not audio...).
std::string DescribeSourceFailure(const std::string &path, const ComponentError &readerError);

// The file system's part of that alone; empty when the file is there, a
// regular file, readable and not empty.
std::string FileSystemFailure(const std::string &path);

}  // namespace sonvera
