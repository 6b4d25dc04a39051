#pragma once

#include <QIcon>

namespace sonvera {

// The window icon (icon 128).
QIcon AppIcon();

}  // namespace sonvera
