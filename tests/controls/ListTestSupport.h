/*
 * Helpers for widget tests of CXListCtrl: MakeJobListControl builds, fills and shows a list,
 * GrabViewport captures what it painted, and CountPixels with IsDark or IsNearWhite measures
 * colours in a region of that capture.
 */
#pragma once

#include <QApplication>
#include <QImage>
#include <functional>
#include <memory>

#include "controls/CXListCtrl.h"
#include "controls/HeaderCheckImages.h"

namespace sonvera::test {

// A job list control set up as the main window does, shown offscreen.
inline std::unique_ptr<CXListCtrl> MakeJobListControl(int rows = 0) {
    auto list = std::make_unique<CXListCtrl>();
    list->resize(700, 300);
    list->InsertColumn(0, QString(), Qt::AlignCenter, 30);
    list->InsertColumn(1, QStringLiteral("File Path"), Qt::AlignLeft, 400);
    list->InsertColumn(2, QStringLiteral("Duration"), Qt::AlignCenter, 80);
    list->InsertColumn(3, QStringLiteral("Size(MB)"), Qt::AlignCenter, 60);
    list->InsertColumn(4, QStringLiteral("Status"), Qt::AlignCenter, 60);
    // Column 0 gets the unchecked header image and the others a blank one, so only the first
    // header carries a check image.
    list->Header()->SetImageList(MakeHeaderCheckImages);
    list->SetHeaderCheckImage(0, HeaderImage::Unchecked);
    for (int c = 1; c < 5; ++c) list->SetHeaderCheckImage(c, HeaderImage::Blank);
    for (int r = 0; r < rows; ++r) {
        // The cells are set on the index InsertRow returns rather than on r.
        const int row = list->InsertRow(r, "");
        list->SetCellText(row, 1, "/music/song" + std::to_string(r) + ".mp3");
        list->SetCellText(row, 2, "00:03:25.0");
        list->SetCellText(row, 3, "4.69");
        list->SetCellText(row, 4, "--");
        list->SetCheckState(row, 0, CellCheck::Checked);
    }
    list->show();
    // Processing events lets the show and first paint happen before a caller grabs the viewport.
    QApplication::processEvents();
    return list;
}

// The viewport as painted now.
inline QImage GrabViewport(CXListCtrl &list) {
    // Every capture is brought to one known format, so pixelColor reads compare alike.
    return list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels of a rectangle that satisfy a test.
inline int CountPixels(const QImage &image, const QRect &rect, const std::function<bool(QColor)> &test) {
    int count = 0;
    // QRect's right and bottom are inclusive, hence the <= bounds; points outside the image are
    // skipped, not read.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.rect().contains(x, y) && test(image.pixelColor(x, y))) ++count;
    return count;
}

inline bool IsDark(QColor c) { return c.red() < 80 && c.green() < 80 && c.blue() < 80; }
inline bool IsNearWhite(QColor c) { return c.red() > 240 && c.green() > 240 && c.blue() > 240; }

}  // namespace sonvera::test
