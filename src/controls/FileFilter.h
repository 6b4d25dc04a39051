#pragma once

#include <QString>
#include <string>

namespace sonvera {

// Turns a "description|patterns|description|patterns||" filter (patterns
// separated by ';') into the ";;"-separated form of QFileDialog. "*.*"
// means every file, also those without an extension.
QString TranslateFileFilter(const std::string &filter);

}  // namespace sonvera
