/*
 * Checks what the job list and its header actually paint. Each test builds a list with the shared
 * helper, sets cells, grabs the viewport as an image and counts the pixels that pass a colour
 * test; one test tracks paint events instead. Cells are located with GetCellRect, with column 4
 * holding progress and column 0 check boxes, while the header test uses its section widths
 * directly. Dark-palette tests set the palette after rows exist and judge legibility with
 * SystemColours::Contrast.
 */
#include <gtest/gtest.h>

#include <QPaintEvent>
#include <cstdlib>

#include "DarkPalette.h"
#include "ListTestSupport.h"
#include "controls/CellPainters.h"

namespace sonvera {
namespace {

using test::CountPixels;
using test::GrabViewport;
using test::IsDark;
using test::IsNearWhite;
using test::MakeJobListControl;

// Colours within a few steps of each other (a style's gradients shade a colour slightly).
bool Near(QColor a, QColor b, int tolerance = 48) {
    // Sums the three channel differences: (0,120,215) against (10,130,225) gives 30, within the
    // default 48.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= tolerance;
}

// Columns of a progress cell that hold some of the bar's fill (the caption covers part of each).
int FilledWidth(const QImage &image, CXListCtrl &list, int row) {
    // A pixel column counts once if any pixel in it is near the highlight, so caption text over
    // part of a column does not shrink the width.
    QRect cell;
    EXPECT_TRUE(list.GetCellRect(row, 4, cell));
    const QColor highlight = list.Colours().highlight;
    int width = 0;
    for (int x = cell.left(); x <= cell.right(); ++x)
        if (CountPixels(image, QRect(x, cell.top(), 1, cell.height()), [&](QColor c) { return Near(c, highlight); }))
            ++width;
    return width;
}

TEST(CXListCtrlPaint, ProgressBarWidthFollowsThePercentage) {
    auto list = MakeJobListControl(3);
    const int percents[] = {0, 42, 100};
    for (int row = 0; row < 3; ++row) {
        list->ShowProgress(row, 4, true, "");
        list->SetProgressPercent(row, 4, percents[row]);
    }
    const QImage image = GrabViewport(*list);
    QRect cell;
    ASSERT_TRUE(list->GetCellRect(0, 4, cell));

    EXPECT_EQ(FilledWidth(image, *list, 0), 0) << "0 %: no bar";
    const int full = FilledWidth(image, *list, 2);
    // Up to 10 pixels of the cell are allowed for frame and margins.
    EXPECT_GT(full, cell.width() - 10) << "100 %: the bar fills the cell";
    // Must be within 3 pixels of 42 % of the full width; for a full width of 100 that is 39 to 45.
    EXPECT_NEAR(FilledWidth(image, *list, 1), full * 0.42, 3);
}

// The third argument of ShowProgress switches the caption off for row 1, which shows the same 42 %
// bar.
TEST(CXListCtrlPaint, ProgressCaptionCanBeSwitchedOff) {
    auto list = MakeJobListControl(2);
    list->ShowProgress(0, 4, true, "");
    list->SetProgressPercent(0, 4, 42);
    list->ShowProgress(1, 4, false, "");
    list->SetProgressPercent(1, 4, 42);
    // The caption is the percentage followed by a percent sign with no space.
    EXPECT_EQ(ProgressCaption(*list->CellData(0, 4)), QStringLiteral("42%"));
    const QImage image = GrabViewport(*list);
    QRect withCaption, without;
    ASSERT_TRUE(list->GetCellRect(0, 4, withCaption));
    ASSERT_TRUE(list->GetCellRect(1, 4, without));
    // The caption is dark over the track's light part; without it nothing there is.
    EXPECT_GT(CountPixels(image, withCaption, IsDark), 0);
    // Row 1 has no dark pixel at all, so any dark pixel in row 0 belongs to the caption.
    EXPECT_EQ(CountPixels(image, without, IsDark), 0);
}

// The tips lie below y 40 while the top 10 pixels stay clear. One row with a path hides them, and
// deleting that row brings them back.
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

// Focus changes take effect through the event loop, hence activating the window and processing
// events before grabbing.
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
    // With focus, the selected row's empty area shows the highlight colour. Without focus it shows
    // the button face, while the sampled point in the check cell keeps the window colour.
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

// The section widths 30, 400, 80, 60 and 60 sum to 630. Pixel 629 must be the frame's shadow and
// pixel 633 plain face, so the frame ends at the last column and not at the viewport's edge.
TEST(CXHeaderCtrlPaint, FrameEndsAtTheLastColumnAndCaptionsAreBlue) {
    auto list = MakeJobListControl(0);
    list->resize(800, 200);
    QApplication::processEvents();
    CXHeaderCtrl *header = list->Header();
    const QImage image = header->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int total = 30 + 400 + 80 + 60 + 60;
    const int middle = image.height() / 2;
    // Ensures the grab reaches past the sections, so the face pixel exists.
    ASSERT_GT(image.width(), total + 10);
    EXPECT_EQ(image.pixelColor(total - 1, middle).rgb(), header->Colours().buttonShadow.rgb());
    EXPECT_EQ(image.pixelColor(total + 3, middle).rgb(), header->Colours().buttonFace.rgb());
    const QRect filePath(30, 0, 400, image.height());
    // The File Path section, 400 pixels from x 30, must hold strongly blue caption pixels and no
    // dark ones.
    EXPECT_GT(CountPixels(image, filePath, [](QColor c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; }),
              0);
    EXPECT_EQ(CountPixels(image, filePath, IsDark), 0);
}

TEST(CXHeaderCtrlPaint, LongCaptionsAreCutAndEndInAnEllipsis) {
    const QFontMetrics metrics(QApplication::font());
    const QString hundred(100, QLatin1Char('x'));
    // Even with room for 100000 pixels, a caption is cut to 79 characters, and no ellipsis is
    // added.
    EXPECT_EQ(CXHeaderCtrl::FitCaption(hundred, metrics, 100000), QString(79, QLatin1Char('x')));
    const QString fitted = CXHeaderCtrl::FitCaption(QStringLiteral("Size(MB) and more"), metrics, 40);
    // U+2026 is the horizontal ellipsis; the cut text, ellipsis included, must fit in 40 pixels.
    EXPECT_TRUE(fitted.endsWith(QChar(0x2026))) << fitted.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(fitted), 40);
    EXPECT_EQ(CXHeaderCtrl::FitCaption(QStringLiteral("Status"), metrics, 200), QStringLiteral("Status"));
}

// Records the paint events a widget gets.
class PaintRecorder : public QObject {
public:
    // The rectangle of every paint event, in the order received.
    QList<QRect> rects;
    // Returning false lets the widget still handle the paint.
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) rects << static_cast<QPaintEvent *>(event)->rect();
        return false;
    }
};

TEST(CXListCtrlPaint, CellChangesRepaintOnlyThatCellAtOnce) {
    auto list = MakeJobListControl(3);
    // Pending start-up paints are flushed first so they are not recorded.
    QApplication::processEvents();
    PaintRecorder recorder;
    list->viewport()->installEventFilter(&recorder);
    QRect cell;
    ASSERT_TRUE(list->GetCellRect(1, 4, cell));

    list->ShowProgress(1, 4, true, "");
    list->SetProgressPercent(1, 4, 30);
    // Paints recorded before any further processEvents show the repaint happens synchronously.
    ASSERT_FALSE(recorder.rects.isEmpty());  // painted before the event loop ran again
    for (const QRect &rect : recorder.rects) EXPECT_EQ(rect, cell);

    recorder.rects.clear();
    list->SetCheckState(2, 0, CellCheck::Unchecked);
    QRect box;
    ASSERT_TRUE(list->GetCellRect(2, 0, box));
    ASSERT_FALSE(recorder.rects.isEmpty());
    // Only the first paint after the check change is compared with the box cell.
    EXPECT_EQ(recorder.rects.front(), box);
    list->viewport()->removeEventFilter(&recorder);
}

// A dark desktop, set while the list already shows rows (the desktop may turn
// dark at any time): every text and check mark stands out from its ground.
std::function<bool(QColor)> StandsOutFrom(QColor ground) {
    // A contrast of at least three counts as standing out.
    return [ground](QColor c) { return SystemColours::Contrast(c, ground) >= 3.0; };
}

TEST(DarkPalettePaint, RowsTicksProgressAndTipsStandOut) {
    const QPalette dark = test::DarkPalette();
    const QColor base = dark.color(QPalette::Base);
    auto list = MakeJobListControl(2);
    list->SetCheckState(1, 0, CellCheck::Unchecked);
    list->ShowProgress(1, 4, true, "");
    list->SetProgressPercent(1, 4, 42);
    // The palette changes only after rows and states are set, so the existing cells must follow
    // it.
    list->setPalette(dark);
    QApplication::processEvents();
    const QImage image = GrabViewport(*list);
    const auto cell = [&list](int row, int column) {
        QRect rect;
        EXPECT_TRUE(list->GetCellRect(row, column, rect));
        return rect;
    };

    EXPECT_EQ(image.pixelColor(cell(0, 1).right() - 2, cell(0, 1).center().y()), base) << "rows take the new base";
    EXPECT_GT(CountPixels(image, cell(0, 1), StandsOutFrom(base)), 20) << "the path";
    EXPECT_GT(CountPixels(image, cell(0, 0), StandsOutFrom(base)), 5) << "a tick";
    // An unchecked box draws nothing that stands out from the base colour.
    EXPECT_EQ(CountPixels(image, cell(1, 0), StandsOutFrom(base)), 0) << "an empty box";
    EXPECT_GT(CountPixels(image, cell(1, 4), StandsOutFrom(base)), 5) << "the progress caption";

    list->DeleteAllRows();
    const QImage empty = GrabViewport(*list);
    // After all rows are deleted, the returning tips must stand out as well.
    EXPECT_GT(CountPixels(empty, empty.rect(), StandsOutFrom(base)), 50) << "the tips";
}

TEST(DarkPalettePaint, HeaderCaptionsAndCheckImagesStandOut) {
    // With the link colour a dark theme sets, and with Qt's blue left in place.
    for (const bool keepDefaultLink : {false, true}) {
        const QPalette dark = test::DarkPalette(keepDefaultLink);
        const QColor face = dark.color(QPalette::Button);
        // A fresh list on each pass, so nothing from the first palette carries over.
        auto list = MakeJobListControl(1);
        list->setPalette(dark);
        QApplication::processEvents();
        CXHeaderCtrl *header = list->Header();
        const auto grab = [header] {
            return header->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        const QImage ticked = grab();
        // The first 30 pixels are the check column's header section.
        const QRect checkColumn(0, 0, 30, ticked.height());
        EXPECT_GT(CountPixels(ticked, QRect(30, 0, 400, ticked.height()), StandsOutFrom(face)), 20)
            << "\"File Path\", link colour kept: " << keepDefaultLink;

        list->SetCheckState(0, 0, CellCheck::Unchecked);
        const QImage unticked = grab();
        // The header box is judged against the base colour, not the button face.
        const QColor box = dark.color(QPalette::Base);
        EXPECT_GT(CountPixels(ticked, checkColumn, StandsOutFrom(box)), 5) << "the header's tick";
        // With its only row unchecked, the header box shows empty.
        EXPECT_EQ(CountPixels(unticked, checkColumn, StandsOutFrom(box)), 0) << "its empty box";
    }
}

}  // namespace
}  // namespace sonvera

namespace sonvera {
namespace {

// The strongest contrast between the caption of a progress cell and what lies
// under it, over the bar's chunk (`overChunk`) or over its groove: the pixels
// the caption changes, each against the same pixel painted without it.
double CaptionContrast(const QPalette &palette, int percent, bool overChunk) {
    // Row 0 has the caption and row 1 the same bar without it. Any pixel that differs between the
    // two cells belongs to the caption, and row 1's pixel is its ground. A ground within contrast
    // 1.2 of the highlight counts as chunk.
    auto list = test::MakeJobListControl(2);
    list->setPalette(palette);
    for (int row = 0; row < 2; ++row) {
        list->ShowProgress(row, 4, row == 0, "");
        list->SetProgressPercent(row, 4, percent);
    }
    QApplication::processEvents();
    const QImage image = test::GrabViewport(*list);
    QRect with, without;
    EXPECT_TRUE(list->GetCellRect(0, 4, with));
    EXPECT_TRUE(list->GetCellRect(1, 4, without));
    const QColor chunk = palette.color(QPalette::Highlight);
    // Starting at 1.0 means a case with no caption pixels over the chosen part returns 1.0 and
    // fails the 4.5 check.
    double strongest = 1.0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            const QColor text = image.pixelColor(with.topLeft() + QPoint(x, y));
            const QColor ground = image.pixelColor(without.topLeft() + QPoint(x, y));
            if (text == ground) continue;
            const bool onChunk = SystemColours::Contrast(ground, chunk) < 1.2;
            if (onChunk != overChunk) continue;
            strongest = std::max(strongest, SystemColours::Contrast(text, ground));
        }
    return strongest;
}

// At 100 % the caption lies only over the chunk and at 0 % only over the groove; the two 50 %
// cases check both parts of one bar.
TEST(ProgressCaptionPaint, ReadableOverTheChunkAndTheGrooveInLightAndDarkPalettes) {
    const struct {
        const char *name;
        QPalette palette;
    } palettes[] = {{"light", QApplication::palette()}, {"dark", test::DarkPalette()}};
    for (const auto &p : palettes)
        for (const auto &[percent, overChunk] : {std::pair{100, true}, {0, false}, {50, true}, {50, false}})
            EXPECT_GE(CaptionContrast(p.palette, percent, overChunk), 4.5)
                << p.name << " palette, " << percent << "%, over the " << (overChunk ? "chunk" : "groove");
}

}  // namespace
}  // namespace sonvera
