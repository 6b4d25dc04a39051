/*
 * Lists the tag fields other than the seven edited ones as name and value rows for display,
 * skipping fields with no values and joining several values into one line.
 */
#include "OtherFieldRows.h"

#include <array>
#include <string_view>

namespace sonvera {

bool IsEditedField(const std::string &name) {
    static constexpr std::array<std::string_view, 7> kEdited = {"TITLE", "ARTIST", "ALBUM",      "COMMENT",
                                                                "DATE",  "GENRE",  "TRACKNUMBER"};
    // Names match exactly, case included.
    for (std::string_view edited : kEdited)
        if (name == edited) return true;
    return false;
}

std::vector<std::pair<std::string, std::string>> OtherFieldRows(const TagFieldMap &fields) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto &[name, values] : fields) {
        if (IsEditedField(name) || values.empty()) continue;
        std::string joined;
        // Values {"a", "b"} give "a; b". A separator is added only once the joined text is
        // non-empty, so {"", "b"} gives "b".
        for (const std::string &value : values) joined += (joined.empty() ? "" : "; ") + value;
        rows.emplace_back(name, joined);
    }
    return rows;
}

}  // namespace sonvera
