#pragma once

#include <QPalette>
#include <QPixmap>
#include <vector>

namespace sonvera {

// The header's three 16x16 images: 0 blank, 1 empty check box, 2 ticked check box,
// in the colours of a palette.
std::vector<QPixmap> MakeHeaderCheckImages(const QPalette &palette);

}  // namespace sonvera
