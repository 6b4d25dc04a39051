/*
 * Builds the window icon from an image in the Qt resources.
 */
#include "AppIcon.h"

namespace sonvera {

QIcon AppIcon() { return QIcon(QStringLiteral(":/icons/128.png")); }

}  // namespace sonvera
