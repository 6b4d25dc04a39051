#pragma once

#include <map>
#include <string>
#include <vector>

namespace sonvera {

// Text fields by TagLib's unified names ("ALBUMARTIST", "DISCNUMBER",
// "REPLAYGAIN_TRACK_GAIN", ...), each with its values in UTF-8.
using TagFieldMap = std::map<std::string, std::vector<std::string>>;

}  // namespace sonvera
