#include <gtest/gtest.h>

#include <QPaintEvent>

#include "controls/CellPainters.h"
#include "ListTestSupport.h"

namespace sonvera {
namespace {

using test::CountPixels;
using test::GrabViewport;
using test::IsDark;
using test::IsNearWhite;
using test::MakeJobListControl;

const QColor kTrackGrey(224, 224, 224);

// Inner parts of a progress cell, as the painter lays them out.
struct ProgressGeometry {
    QRect bar;   // filled part
    QRect rest;  // track after the one-pixel gap
    int lastRow;
};

ProgressGeometry Geometry(CXListCtrl &list, int row, int percent) {
    QRect cell;
    EXPECT_TRUE(list.GetCellRect(row, 4, cell));
    const int left = cell.left() + 1;
    const int right = cell.left() + cell.width() - 2;
    const int bottom = cell.top() + cell.height() - 1;
    const int w = ((right - (left + 2)) * percent) / 100;
    ProgressGeometry g;
    g.bar = QRect(QPoint(left + 2, cell.top() + 2), QPoint(left + 2 + w - 1, bottom - 1));
    g.rest = QRect(QPoint(left + 2 + w + 1, cell.top() + 2), QPoint(right - 1, bottom - 1));
    g.lastRow = bottom - 1;
    return g;
}

TEST(CXListCtrlPaint, ProgressBarWidthFollowsThePercentage) {
    auto list = MakeJobListControl(3);
    const int percents[] = {0, 42, 100};
    for (int row = 0; row < 3; ++row) {
        list->ShowProgress(row, 4, true, "");
        list->SetProgressPercent(row, 4, percents[row]);
    }
    const QImage image = GrabViewport(*list);
    const QColor highlight = list->Colours().highlight;

    // 0 %: only the grey track, no bar and no caption.
    const ProgressGeometry zero = Geometry(*list, 0, 100);
    EXPECT_EQ(CountPixels(image, zero.bar, [&](QColor c) { return c.rgb() == highlight.rgb(); }), 0);
    EXPECT_EQ(CountPixels(image, zero.bar, [&](QColor c) { return c.rgb() != kTrackGrey.rgb(); }), 0);

    // 42 %: the bar ends at its computed width; the gap column and the rest stay grey.
    const ProgressGeometry half = Geometry(*list, 1, 42);
    ASSERT_GT(half.bar.width(), 10);
    EXPECT_EQ(image.pixelColor(half.bar.right(), half.lastRow).rgb(), highlight.rgb());
    EXPECT_EQ(image.pixelColor(half.bar.right() + 1, half.lastRow).rgb(), kTrackGrey.rgb());
    EXPECT_EQ(image.pixelColor(half.rest.right(), half.lastRow).rgb(), kTrackGrey.rgb());

    // 100 %: the bar runs on to the track's right frame, no grey in between.
    const ProgressGeometry full = Geometry(*list, 2, 100);
    int x = full.bar.left();
    while (x < image.width() && image.pixelColor(x, full.lastRow).rgb() == highlight.rgb()) ++x;
    EXPECT_GT(x, full.bar.left() + 10);
    EXPECT_EQ(image.pixelColor(x, full.lastRow).rgb(), list->Colours().buttonShadow.rgb())
        << "the bar ends before the frame, at x " << x;
}

TEST(CXListCtrlPaint, CaptionColoursSplitAtTheBarsEdge) {
    auto list = MakeJobListControl(1);
    list->ShowProgress(0, 4, true, "");
    list->SetProgressPercent(0, 4, 42);
    EXPECT_EQ(ProgressCaption(*list->CellData(0, 4)), QStringLiteral("42%"));
    const QImage image = GrabViewport(*list);
    const ProgressGeometry g = Geometry(*list, 0, 42);

    // Over the bar the caption is in the cell's background colour (white), never dark.
    EXPECT_GT(CountPixels(image, g.bar, IsNearWhite), 0);
    EXPECT_EQ(CountPixels(image, g.bar, IsDark), 0);
    // Over the rest of the track it is in the text colour (black), never white.
    EXPECT_GT(CountPixels(image, g.rest, IsDark), 0);
    EXPECT_EQ(CountPixels(image, g.rest, IsNearWhite), 0);
}

TEST(CXListCtrlPaint, CaptionCanBeSwitchedOff) {
    auto list = MakeJobListControl(1);
    list->ShowProgress(0, 4, false, "");
    list->SetProgressPercent(0, 4, 42);
    const QImage image = GrabViewport(*list);
    const ProgressGeometry g = Geometry(*list, 0, 42);
    EXPECT_EQ(CountPixels(image, g.bar, [&](QColor c) { return c.rgb() != list->Colours().highlight.rgb(); }), 0);
    EXPECT_EQ(CountPixels(image, g.rest, [](QColor c) { return c.rgb() != kTrackGrey.rgb(); }), 0);
}

TEST(CXListCtrlPaint, TipsTextOnlyWhileTheListIsEmpty) {
    auto list = MakeJobListControl(0);
    const QRect belowRows(0, 40, list->viewport()->width(), list->viewport()->height() - 40);
    const QRect topGap(0, 0, list->viewport()->width(), 10);
    QImage image = GrabViewport(*list);
    EXPECT_GT(CountPixels(image, belowRows, IsDark), 0);
    EXPECT_EQ(CountPixels(image, topGap, IsDark), 0);

    list->InsertRow(0, "");
    list->SetCellText(0, 1, "/music/a.mp3");
    image = GrabViewport(*list);
    EXPECT_EQ(CountPixels(image, belowRows, IsDark), 0);

    list->DeleteRow(0);
    image = GrabViewport(*list);
    EXPECT_GT(CountPixels(image, belowRows, IsDark), 0);
}

TEST(CXListCtrlPaint, SelectionColoursWithAndWithoutFocus) {
    auto list = MakeJobListControl(2);
    list->activateWindow();
    QApplication::setActiveWindow(list.get());
    list->setFocus();
    list->SelectRow(1);
    QApplication::processEvents();
    QRect pathCell, checkCell;
    ASSERT_TRUE(list->GetCellRect(1, 1, pathCell));
    ASSERT_TRUE(list->GetCellRect(1, 0, checkCell));
    const QPoint emptyPart(pathCell.right() - 2, pathCell.center().y());
    const QPoint boxInside = checkCell.center();

    ASSERT_TRUE(list->hasFocus());
    const QImage focused = GrabViewport(*list);
    EXPECT_EQ(focused.pixelColor(emptyPart).rgb(), list->Colours().highlight.rgb());
    list->clearFocus();
    QApplication::processEvents();
    ASSERT_FALSE(list->hasFocus());
    const QImage unfocused = GrabViewport(*list);
    EXPECT_EQ(unfocused.pixelColor(emptyPart).rgb(), list->Colours().buttonFace.rgb());
    EXPECT_EQ(unfocused.pixelColor(boxInside.x() - 4, checkCell.top() + 3).rgb(), list->Colours().window.rgb());
    // The unselected row stays window-coloured.
    QRect otherCell;
    ASSERT_TRUE(list->GetCellRect(0, 1, otherCell));
    const QColor other = unfocused.pixelColor(otherCell.right() - 2, otherCell.center().y());
    EXPECT_EQ(other.rgb(), list->Colours().window.rgb());
}

TEST(CXHeaderCtrlPaint, FrameEndsAtTheLastColumnAndCaptionsAreBlue) {
    auto list = MakeJobListControl(0);
    list->resize(800, 200);
    QApplication::processEvents();
    CXHeaderCtrl *header = list->Header();
    const QImage image = header->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int total = 30 + 400 + 80 + 60 + 60;
    const int middle = image.height() / 2;
    ASSERT_GT(image.width(), total + 10);
    EXPECT_EQ(image.pixelColor(total - 1, middle).rgb(), header->Colours().buttonShadow.rgb());
    EXPECT_EQ(image.pixelColor(total + 3, middle).rgb(), header->Colours().buttonFace.rgb());
    const QRect filePath(30, 0, 400, image.height());
    EXPECT_GT(CountPixels(image, filePath, [](QColor c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; }),
              0);
    EXPECT_EQ(CountPixels(image, filePath, IsDark), 0);
}

TEST(CXHeaderCtrlPaint, LongCaptionsAreCutAndEndInAnEllipsis) {
    const QFontMetrics metrics(QApplication::font());
    const QString hundred(100, QLatin1Char('x'));
    EXPECT_EQ(CXHeaderCtrl::FitCaption(hundred, metrics, 100000), QString(79, QLatin1Char('x')));
    const QString fitted = CXHeaderCtrl::FitCaption(QStringLiteral("Size(MB) and more"), metrics, 40);
    EXPECT_TRUE(fitted.endsWith(QChar(0x2026))) << fitted.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(fitted), 40);
    EXPECT_EQ(CXHeaderCtrl::FitCaption(QStringLiteral("Status"), metrics, 200), QStringLiteral("Status"));
}

// Records the paint events a widget gets.
class PaintRecorder : public QObject {
public:
    QList<QRect> rects;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) rects << static_cast<QPaintEvent *>(event)->rect();
        return false;
    }
};

TEST(CXListCtrlPaint, CellChangesRepaintOnlyThatCellAtOnce) {
    auto list = MakeJobListControl(3);
    QApplication::processEvents();
    PaintRecorder recorder;
    list->viewport()->installEventFilter(&recorder);
    QRect cell;
    ASSERT_TRUE(list->GetCellRect(1, 4, cell));

    list->ShowProgress(1, 4, true, "");
    list->SetProgressPercent(1, 4, 30);
    ASSERT_FALSE(recorder.rects.isEmpty());  // painted before the event loop ran again
    for (const QRect &rect : recorder.rects) EXPECT_EQ(rect, cell);

    recorder.rects.clear();
    list->SetCheckState(2, 0, 0);
    QRect box;
    ASSERT_TRUE(list->GetCellRect(2, 0, box));
    ASSERT_FALSE(recorder.rects.isEmpty());
    EXPECT_EQ(recorder.rects.front(), box);
    list->viewport()->removeEventFilter(&recorder);
}

}  // namespace
}  // namespace sonvera
