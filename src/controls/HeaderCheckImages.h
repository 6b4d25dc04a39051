#pragma once

#include <QPixmap>
#include <vector>

namespace sonvera {

// The header's three 16x16 images: 0 blank, 1 empty check box, 2 ticked check box.
std::vector<QPixmap> MakeHeaderCheckImages();

}  // namespace sonvera
