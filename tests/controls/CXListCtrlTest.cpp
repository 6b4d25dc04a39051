/*
 * Checks CXListCtrl's behaviour without looking at pixels: bounds handling, row insertion and
 * deletion, progress state, selection, and check boxes kept in step with their header box. Most
 * tests drive the list with simulated mouse clicks and watch its signals through QSignalSpy. Each
 * test builds its list with MakeJobListControl, whose rows start with column 0 checked and column
 * 4 reading "--". The header image of column 0 is recomputed when a check state changes, and a
 * header click sets every row in that column.
 */
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QTest>

#include "ListTestSupport.h"

namespace sonvera {
namespace {

using test::MakeJobListControl;

TEST(CXListCtrlOperations, InvalidIndicesChangeNothingAndReportFailure) {
    auto list = MakeJobListControl(2);
    const int rows = list->rowCount();
    // Covers one past the last row, negative indices, and columns 5 and 99, beyond the five
    // columns 0 to 4.
    const std::pair<int, int> invalidCells[] = {{rows, 0}, {-1, 0}, {0, -1}, {0, 5}, {99, 99}};
    for (const auto &[row, column] : invalidCells) {
        SCOPED_TRACE(testing::Message() << row << "," << column);
        EXPECT_FALSE(list->SetCellText(row, column, "changed"));
        EXPECT_FALSE(list->SetCheckState(row, column, CellCheck::Unchecked));
        EXPECT_EQ(list->GetCheckState(row, column), CellCheck::None);
        EXPECT_FALSE(list->ShowProgress(row, column, true, ""));
        // These calls return nothing; they only have to leave the list unchanged, which the checks
        // after the loop confirm.
        list->SetProgressPercent(row, column, 50);
        list->HideProgress(row, column);
        list->RedrawCell(row, column);
        QRect rect;
        EXPECT_FALSE(list->GetCellRect(row, column, rect));
        EXPECT_EQ(list->CellData(row, column), nullptr);
    }
    EXPECT_FALSE(list->DeleteRow(-1));
    EXPECT_FALSE(list->DeleteRow(rows));
    // A negative position is refused with -1, while a position past the end appends.
    EXPECT_EQ(list->InsertRow(-1, "x"), -1);
    // Header images exist for columns 0 to 4; -1 and 5 report Invalid.
    EXPECT_EQ(list->GetHeaderCheckImage(-1), HeaderImage::Invalid);
    EXPECT_EQ(list->GetHeaderCheckImage(5), HeaderImage::Invalid);
    EXPECT_FALSE(list->SetHeaderCheckImage(5, HeaderImage::Checked));
    EXPECT_EQ(list->CountCheckedCells(-1), 0);
    EXPECT_EQ(list->CountCheckedCells(5), 0);

    // After every refused call, each row still has its starting tick and "--".
    EXPECT_EQ(list->rowCount(), rows);
    for (int r = 0; r < rows; ++r) {
        EXPECT_EQ(list->GetCheckState(r, 0), CellCheck::Checked);
        EXPECT_EQ(list->GetCellText(r, 4), "--");
    }
}

TEST(CXListCtrlOperations, RowsInsertedBeyondTheEndAreAppendedWithFreshRecords) {
    auto list = MakeJobListControl(2);
    // Position 50 with two rows lands at index 2; the text goes into column 0.
    EXPECT_EQ(list->InsertRow(50, "first"), 2);
    EXPECT_EQ(list->GetCellText(2, 0), "first");
    EXPECT_EQ(list->InsertRow(0, "top"), 0);
    EXPECT_EQ(list->GetCellText(0, 0), "top");
    EXPECT_EQ(list->GetCheckState(1, 0), CellCheck::Checked);  // the old first row moved down whole
    // All five cells of a new row start with no box, no progress, 0 % with the caption on, and the
    // list's window colours.
    for (int c = 0; c < 5; ++c) {
        const ListCellData *cell = list->CellData(0, c);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->checkState, CellCheck::None);
        EXPECT_FALSE(cell->showProgress);
        EXPECT_EQ(cell->progressPercent, 0);
        EXPECT_TRUE(cell->showProgressText);
        EXPECT_EQ(cell->textColor, list->Colours().windowText);
        EXPECT_EQ(cell->backColor, list->Colours().window);
    }
}

TEST(CXListCtrlOperations, HideProgressBringsBackThePreviousText) {
    auto list = MakeJobListControl(1);
    ASSERT_TRUE(list->ShowProgress(0, 4, true, ""));
    // Column 0 never had progress shown, so setting a percent there must not switch progress on.
    list->SetProgressPercent(0, 0, 30);
    list->SetProgressPercent(0, 4, 60);
    EXPECT_TRUE(list->CellData(0, 4)->showProgress);
    EXPECT_EQ(list->CellData(0, 4)->progressPercent, 60);
    // Hiding progress resets the percent to 0, and the cell shows its "--" text again.
    list->HideProgress(0, 4);
    EXPECT_FALSE(list->CellData(0, 4)->showProgress);
    EXPECT_EQ(list->CellData(0, 4)->progressPercent, 0);
    EXPECT_EQ(list->GetCellText(0, 4), "--");
    EXPECT_FALSE(list->CellData(0, 0)->showProgress);
}

TEST(CXListCtrlOperations, SelectedRowIsTheLowestSelectedOrNone) {
    auto list = MakeJobListControl(3);
    EXPECT_EQ(list->GetSelectedRow(), -1);
    list->SelectRow(2);
    EXPECT_EQ(list->GetSelectedRow(), 2);
    list->SelectRow(1);
    EXPECT_EQ(list->GetSelectedRow(), 1);
    // -1 clears the selection, and so does DeleteAllRows.
    list->SelectRow(-1);
    EXPECT_EQ(list->GetSelectedRow(), -1);
    list->SelectRow(1);
    list->DeleteAllRows();
    EXPECT_EQ(list->GetSelectedRow(), -1);
}

// On a bad cell the check fails but the centre of a default rectangle is still returned, so the
// click that follows still runs.
QPoint CellCentre(CXListCtrl &list, int row, int column) {
    QRect rect;
    EXPECT_TRUE(list.GetCellRect(row, column, rect));
    return rect.center();
}

TEST(CXListCtrlCheckBoxes, ClickTogglesSelectsAndKeepsHeaderInStep) {
    auto list = MakeJobListControl(2);
    QSignalSpy clicked(list.get(), &CXListCtrl::checkboxClicked);
    QSignalSpy listClicked(list.get(), &CXListCtrl::listClicked);
    list->SetHeaderCheckImage(0, HeaderImage::Checked);

    // Clicking row 1's box unticks it and selects the row. With one row now unchecked, the header
    // turns Unchecked. The signal carries the row, then the column.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCentre(*list, 1, 0));
    EXPECT_EQ(list->GetCheckState(1, 0), CellCheck::Unchecked);
    EXPECT_EQ(list->GetSelectedRow(), 1);
    EXPECT_EQ(list->GetHeaderCheckImage(0), HeaderImage::Unchecked);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 1);
    EXPECT_EQ(clicked.at(0).at(1).toInt(), 0);
    EXPECT_EQ(listClicked.count(), 1);

    // Ticking the last unchecked row ticks the header box.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCentre(*list, 1, 0));
    EXPECT_EQ(list->GetCheckState(1, 0), CellCheck::Checked);
    EXPECT_EQ(list->GetHeaderCheckImage(0), HeaderImage::Checked);
    EXPECT_EQ(clicked.count(), 2);

    // A click on a text cell selects without toggling anything.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCentre(*list, 0, 1));
    EXPECT_EQ(list->GetSelectedRow(), 0);
    EXPECT_EQ(list->GetCheckState(0, 0), CellCheck::Checked);
    EXPECT_EQ(clicked.count(), 2);
}

TEST(CXListCtrlCheckBoxes, SetCheckStateUpdatesTheHeaderBoxButDeletingDoesNot) {
    auto list = MakeJobListControl(3);
    EXPECT_EQ(list->GetHeaderCheckImage(0), HeaderImage::Checked);
    list->SetCheckState(1, 0, CellCheck::Unchecked);
    EXPECT_EQ(list->GetHeaderCheckImage(0), HeaderImage::Unchecked);
    EXPECT_EQ(list->CountCheckedCells(0), 2);
    ASSERT_TRUE(list->DeleteRow(1));
    // Deleting the unchecked row leaves two checked out of two, yet the header stays Unchecked,
    // because only check-state changes recompute it.
    EXPECT_EQ(list->CountCheckedCells(0), 2);
    EXPECT_EQ(list->GetHeaderCheckImage(0), HeaderImage::Unchecked);
    // A column without a header box keeps image 0.
    list->SetCheckState(0, 3, CellCheck::Checked);
    EXPECT_EQ(list->GetHeaderCheckImage(3), HeaderImage::Blank);
}

TEST(CXListCtrlCheckBoxes, HeaderClickTicksOrClearsTheWholeColumn) {
    auto list = MakeJobListControl(3);
    list->SetCheckState(0, 0, CellCheck::Unchecked);
    list->SetCheckState(2, 4, CellCheck::None);
    ASSERT_EQ(list->GetHeaderCheckImage(0), HeaderImage::Unchecked);
    QSignalSpy clicked(list.get(), &CXListCtrl::checkboxClicked);
    QSignalSpy columnClicked(list.get(), &CXListCtrl::columnClicked);
    // 15 pixels into section 0 falls inside its 30-pixel check column.
    const QPoint header0(list->Header()->sectionViewportPosition(0) + 15, list->Header()->height() / 2);

    QTest::mouseClick(list->Header()->viewport(), Qt::LeftButton, {}, header0);
    EXPECT_EQ(list->GetHeaderCheckImage(0), HeaderImage::Checked);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(list->GetCheckState(r, 0), CellCheck::Checked) << r;

    QTest::mouseClick(list->Header()->viewport(), Qt::LeftButton, {}, header0);
    EXPECT_EQ(list->GetHeaderCheckImage(0), HeaderImage::Unchecked);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(list->GetCheckState(r, 0), CellCheck::Unchecked) << r;
    // Header clicks report through columnClicked with the column index, never through
    // checkboxClicked.
    EXPECT_EQ(clicked.count(), 0);
    ASSERT_EQ(columnClicked.count(), 2);
    EXPECT_EQ(columnClicked.at(0).at(0).toInt(), 0);

    // A column without a header box is left alone; cells without a box stay without.
    const QPoint header1(list->Header()->sectionViewportPosition(1) + 100, list->Header()->height() / 2);
    // Column 1 still reports the click, the third columnClicked, but neither its Blank image nor
    // row 0's None cell changes.
    QTest::mouseClick(list->Header()->viewport(), Qt::LeftButton, {}, header1);
    EXPECT_EQ(list->GetHeaderCheckImage(1), HeaderImage::Blank);
    EXPECT_EQ(list->GetCheckState(0, 1), CellCheck::None);
    EXPECT_EQ(columnClicked.count(), 3);
}

// With no rows there is nothing to count, yet each click still flips the header image.
TEST(CXListCtrlCheckBoxes, HeaderClickFlipsTheBoxOfAnEmptyList) {
    auto list = MakeJobListControl(0);
    const QPoint header0(15, list->Header()->height() / 2);
    QTest::mouseClick(list->Header()->viewport(), Qt::LeftButton, {}, header0);
    EXPECT_EQ(list->GetHeaderCheckImage(0), HeaderImage::Checked);
    QTest::mouseClick(list->Header()->viewport(), Qt::LeftButton, {}, header0);
    EXPECT_EQ(list->GetHeaderCheckImage(0), HeaderImage::Unchecked);
}

TEST(CXListCtrlHover, RestingPointerSelectsTheRowUnderIt) {
    auto list = MakeJobListControl(3);
    // A hover time of 1 lets the signal arrive well within the 2000 ms the test waits.
    list->SetHoverTime(1);
    QSignalSpy hovered(list.get(), &CXListCtrl::hoverSelected);
    QTest::mouseMove(list->viewport(), CellCentre(*list, 2, 1));
    ASSERT_TRUE(hovered.wait(2000));
    EXPECT_EQ(list->GetSelectedRow(), 2);
    EXPECT_EQ(hovered.at(0).at(0).toInt(), 2);
}

TEST(CXListCtrlRightClick, ReportsTheClickAndKeepsTheDesktopMenuEventToItself) {
    auto list = MakeJobListControl(2);
    QSignalSpy rightClicked(list.get(), &CXListCtrl::rightClicked);
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, CellCentre(*list, 1, 1));
    EXPECT_EQ(rightClicked.count(), 1);
    EXPECT_EQ(list->GetSelectedRow(), 1);

    const QPoint point = CellCentre(*list, 1, 1);
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, list->viewport()->mapToGlobal(point));
    // The event is marked ignored before sending, so finding it accepted shows the list handled it
    // and did not pass it on.
    event.ignore();
    QApplication::sendEvent(list->viewport(), &event);
    EXPECT_TRUE(event.isAccepted());
}

}  // namespace
}  // namespace sonvera
