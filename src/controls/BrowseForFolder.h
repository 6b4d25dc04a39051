#pragma once

#include <string>

class QWidget;

namespace sonvera {

// The folder chooser, opened at `result` (or the nearest folder above it that
// exists) when it names one. Confirmed: result = the folder's full path (no
// trailing '/' added), true. Cancelled: result emptied, false.
bool BrowseForFolder(std::string &result, const std::string &title, QWidget *owner);

}  // namespace sonvera
