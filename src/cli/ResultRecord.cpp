/*
 * Writes one result record per job, either tab-separated with shell-style quoting of awkward
 * fields or as raw NUL-terminated fields.
 */
#include "ResultRecord.h"

#include <cstdio>

namespace sonvera {
namespace {

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Only ASCII controls and DEL count; bytes from 0x80 up pass through, so UTF-8 names stay as
    // they are.
    return byte < 0x20 || byte == 0x7f;
}

}  // namespace

std::string quoteResultField(std::string_view field) {
    // A field that already begins with "$'" is quoted too, so it cannot be read back as a quoted
    // field: "$'x'" becomes "$'$\'x\''".
    bool needsQuotes = field.starts_with("$'");
    for (char c : field) needsQuotes = needsQuotes || IsControl(c);
    if (!needsQuotes) return std::string(field);
    std::string quoted = "$'";
    for (char c : field) {
        switch (c) {
        case '\t': quoted += "\\t"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\\': quoted += "\\\\"; break;
        case '\'': quoted += "\\'"; break;
        default:
            if (IsControl(c)) {
                // Three digits, so that a digit after it is not taken into it.
                char octal[8];
                // e.g. ESC (0x1b) is written as \033.
                std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
                quoted += octal;
            } else {
                quoted += c;
            }
        }
    }
    return quoted + "'";
}

std::string resultRecord(std::string_view status, std::string_view source, std::string_view detail,
                         bool nullSeparated) {
    std::string record;
    if (nullSeparated) {
        // The fields go out unquoted, each followed by one NUL.
        for (std::string_view field : {status, source, detail}) {
            record += field;
            record += '\0';
        }
        return record;
    }
    return quoteResultField(status) + '\t' + quoteResultField(source) + '\t' + quoteResultField(detail) + '\n';
}

}  // namespace sonvera
