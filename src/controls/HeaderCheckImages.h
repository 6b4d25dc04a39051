#pragma once

#include <QPalette>
#include <QPixmap>
#include <vector>

namespace sonvera {

// What a header item shows left of its caption: the index of its image.
enum class HeaderImage { Invalid = -1, Blank = 0, Unchecked = 1, Checked = 2 };

// The header's three 16x16 images: 0 blank, 1 empty check box, 2 ticked check box,
// in the colours of a palette.
std::vector<QPixmap> MakeHeaderCheckImages(const QPalette &palette);

}  // namespace sonvera
