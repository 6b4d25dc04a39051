#pragma once

#include <QTableWidget>
#include <QTimer>
#include <memory>
#include <vector>

#include "CXHeaderCtrl.h"
#include "HeaderCheckImages.h"
#include "ListCellData.h"
#include "SystemColours.h"
#include "jobs/JobListView.h"

namespace sonvera {

// The job list view: a single-selection report list that paints every cell
// itself from the cell's ListCellData (text, check box or progress bar),
// toggles check boxes on click, keeps the header check box of a column in
// step with its rows and shows a tips text while it is empty.
class CXListCtrl : public QTableWidget, public JobListView {
    Q_OBJECT
public:
    static const char *const TipsText;

    explicit CXListCtrl(QWidget *parent = nullptr);
    ~CXListCtrl() override;

    // Columns are set up once, before the first row.
    int InsertColumn(int column, const QString &caption, Qt::Alignment alignment, int width);
    int GetColumnCount() const;
    CXHeaderCtrl *Header() const { return header_; }

    int InsertRow(int row, const std::string &firstColumnText) override;
    bool SetCellText(int row, int column, const std::string &text) override;
    void SetCellToolTip(int row, int column, const std::string &text) override;
    std::string GetCellText(int row, int column) const;
    bool DeleteRow(int row) override;
    bool DeleteAllRows() override;
    bool ShowProgress(int row, int column, bool showCaption, const std::string &format) override;
    void SetProgressPercent(int row, int column, int percent) override;
    void HideProgress(int row, int column) override;
    bool SetCheckState(int row, int column, CellCheck state) override;
    CellCheck GetCheckState(int row, int column) const override;
    void SelectRow(int row) override;
    int GetSelectedRow() const override;
    void EnsureVisible(int row) override;

    // Repaints one cell now, before the event loop runs again.
    void RedrawCell(int row, int column);
    bool GetCellRect(int row, int column, QRect &rect) const;
    // HeaderImage::Invalid / false for an invalid column.
    HeaderImage GetHeaderCheckImage(int column) const;
    bool SetHeaderCheckImage(int column, HeaderImage image);
    int CountCheckedCells(int column) const;
    // The record of a cell, or nullptr for an invalid cell.
    const ListCellData *CellData(int row, int column) const;

    // While locked, clicks change neither the rows' nor the header's check boxes.
    void SetChecksLocked(bool locked) { checksLocked_ = locked; }
    bool ChecksLocked() const { return checksLocked_; }

    // How long the pointer must rest on a row before hover selection picks it.
    void SetHoverTime(int milliseconds) { hoverTimer_.setInterval(milliseconds); }
    const SystemColours &Colours() const { return colours_; }

    // Paints one cell as the list does; the item delegate calls this.
    void PaintCell(QPainter &painter, int row, int column, const QRect &rect) const;

signals:
    // A click toggled the check box of this cell.
    void checkboxClicked(int row, int column);
    // The list's own notifications, sent after the list has handled them.
    void listClicked();
    void columnClicked(int column);
    void rightClicked(const QPoint &globalPosition);
    // Hover selection moved the selection to this row.
    void hoverSelected(int row);
    // A key (arrows, Page Up/Down, Home, End) moved the selection.
    void keySelected(int row);
    // Delete was pressed on the list.
    void deletePressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    // The parent shows its menu on rightClicked; the desktop's own context-menu event stops here.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    using RowCells = std::vector<ListCellData>;

    bool IsValidCell(int row, int column) const;
    ListCellData *Cell(int row, int column);
    void UpdateHeaderCheck(int column);
    void OnColumnClick(int column);
    void OnHoverTimeout();
    void PaintTips(QPainter &painter);

    CXHeaderCtrl *header_;
    std::vector<std::unique_ptr<RowCells>> rows_;
    std::vector<Qt::Alignment> alignments_;
    SystemColours colours_;
    bool fullRowSelect_ = true;
    bool showSelectionAlways_ = true;
    bool inDoubleClick_ = false;
    bool checksLocked_ = false;
    QTimer hoverTimer_;
    QPoint hoverPoint_;
};

}  // namespace sonvera
