#pragma once

#include <QColor>
#include <QString>

namespace sonvera {

// How one cell of a CXListCtrl row is painted.
struct ListCellData {
    QColor textColor;
    QColor backColor;
    bool showProgress = false;
    int progressPercent = 0;
    QString progressFormat;  // one integer placeholder; empty means "%d%%"
    bool showProgressText = true;
    int checkState = -1;  // -1 no check box, 0 unchecked, 1 ticked
};

}  // namespace sonvera
