#pragma once

#include <string>
#include <utility>
#include <vector>

#include "components/TagFieldMap.h"

namespace sonvera {

// The fields a job carries beside the seven the tag editor edits, as rows of
// name and value; several values are joined with "; ".
std::vector<std::pair<std::string, std::string>> OtherFieldRows(const TagFieldMap &fields);

// Whether the name is one of the seven fields the tag editor edits; its
// edits win over a carried field of that name.
bool IsEditedField(const std::string &name);

}  // namespace sonvera
