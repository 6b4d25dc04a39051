#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace sonvera {

// Reads a --files-from list ("-": standard input): one path a line, or
// NUL-separated; empty entries are passed over and relative paths are taken
// from currentFolder. Appends the absolute paths; the error when the list
// cannot be read.
std::optional<QString> ReadFileList(const QString &list, bool nulSeparated, const QString &currentFolder,
                                    QStringList &paths);

}  // namespace sonvera
