#pragma once

#include <string>
#include <string_view>

namespace sonvera {

// A field of a result line as written without -0: as it is, unless it holds a
// control character (a tab, a newline...) or begins with "$'"; then it is
// quoted as a shell's ANSI-C string, $'...', with \t, \n, \r, \\, \' and
// three-digit octal escapes (\033) for the other control characters, so that
// no field spans a tab or a line.
std::string quoteResultField(std::string_view field);

// One record: the status ("OK", "X" or "--"), the source and the output or the
// reason. Without nullSeparated the fields are quoted as above, separated by
// tabs and ended by a newline; with it each field is written exactly and
// followed by a NUL byte, three NULs a record.
std::string resultRecord(std::string_view status, std::string_view source, std::string_view detail, bool nullSeparated);

}  // namespace sonvera
