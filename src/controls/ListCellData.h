#pragma once

#include <QColor>
#include <QString>

#include "jobs/JobListView.h"

namespace sonvera {

// How one cell of a CXListCtrl row is painted.
struct ListCellData {
    QColor textColor;
    QColor backColor;
    bool showProgress = false;
    int progressPercent = 0;
    QString progressFormat;  // one integer placeholder; empty means "%d%%"
    bool showProgressText = true;
    CellCheck checkState = CellCheck::None;
};

}  // namespace sonvera
