/*
 * Implements the job list as a QTableWidget whose cells are all painted by CellDelegate through
 * PaintCell. Each row also has a ListCellData record in rows_, which InsertRow, DeleteRow and
 * DeleteAllRows keep index-aligned with the table's rows. Cell text lives in the
 * QTableWidgetItems, while colours, check states and progress live in the records. A left press
 * toggles a cell's check box, and UpdateHeaderCheck then sets that column's header image from the
 * count of checked rows; clicking such a header ticks or clears every row. A single-shot timer
 * selects the row under a resting pointer, and an empty list paints the tips text.
 */
#include "CXListCtrl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "CellPainters.h"

namespace sonvera {

const char *const CXListCtrl::TipsText =
    "\n\n\n =====TIPS====="
    "\n\n[1]"
    "\nClick \"Add Files\" button or drag and drop files here"
    "\n\n[2]"
    "\nChoose output format"
    "\n\n[3]"
    "\nClick \"Converter\" button to convert them";

namespace {

// Fixed height of every row in pixels; the constructor makes it both the default and the minimum
// section size of the hidden vertical header.
constexpr int kRowHeight = 16;
// Milliseconds the pointer must rest before hover selection; SetHoverTime replaces it.
constexpr int kDefaultHoverTime = 400;

// Hands every cell to the list's own painters.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(CXListCtrl *list) : QStyledItemDelegate(list), list_(list) {}
    // Only the option's rectangle is used, so selection, focus and palette come from the list's
    // own state inside PaintCell rather than from the style option.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        list_->PaintCell(*painter, index.row(), index.column(), option.rect);
    }

private:
    CXListCtrl *list_;
};

}  // namespace

// The header is installed before any column exists, and its height is the font's line height plus
// 8 pixels, e.g. 13 + 8 = 21 for a 13-pixel font.
CXListCtrl::CXListCtrl(QWidget *parent) : QTableWidget(parent), header_(new CXHeaderCtrl(this)) {
    colours_ = SystemColours::FromPalette(palette());
    setHorizontalHeader(header_);
    // A minimum of 0 lets setColumnWidth in InsertColumn take any width down to zero without being
    // raised to the style's minimum.
    header_->setMinimumSectionSize(0);
    header_->setStretchLastSection(false);
    header_->setFixedHeight(fontMetrics().height() + 8);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setSortingEnabled(false);
    setTabKeyNavigation(false);
    setItemDelegate(new CellDelegate(this));
    // Tracking makes mouseMoveEvent fire with no button held, which is what starts the hover
    // timer.
    setMouseTracking(true);
    hoverTimer_.setSingleShot(true);
    hoverTimer_.setInterval(kDefaultHoverTime);
    connect(&hoverTimer_, &QTimer::timeout, this, &CXListCtrl::OnHoverTimeout);
    // Header clicks go through OnColumnClick, which may toggle the column's check boxes before
    // emitting columnClicked.
    connect(header_, &QHeaderView::sectionClicked, this, &CXListCtrl::OnColumnClick);
}

CXListCtrl::~CXListCtrl() = default;

// A negative column is rejected with -1, and a column past the end is clamped to an append, e.g.
// column 9 with 3 columns becomes 3. The alignment is stored at the same index for PaintCell. Rows
// that already exist keep their shorter records, so CellData returns nullptr for the new column in
// those rows.
int CXListCtrl::InsertColumn(int column, const QString &caption, Qt::Alignment alignment, int width) {
    if (column < 0) return -1;
    column = std::min(column, columnCount());
    insertColumn(column);
    auto *item = new QTableWidgetItem(caption);
    item->setTextAlignment(alignment);
    setHorizontalHeaderItem(column, item);
    setColumnWidth(column, width);
    alignments_.insert(alignments_.begin() + column, alignment);
    return column;
}

int CXListCtrl::GetColumnCount() const { return header_->count(); }

bool CXListCtrl::IsValidCell(int row, int column) const {
    return row >= 0 && row < rowCount() && column >= 0 && column < GetColumnCount();
}

ListCellData *CXListCtrl::Cell(int row, int column) { return const_cast<ListCellData *>(CellData(row, column)); }

// Returns nullptr for a cell outside the table, for a null row entry, or for a column beyond the
// record count the row was created with.
const ListCellData *CXListCtrl::CellData(int row, int column) const {
    if (!IsValidCell(row, column)) return nullptr;
    const auto &cells = rows_[static_cast<size_t>(row)];
    if (!cells || column >= static_cast<int>(cells->size())) return nullptr;
    return &(*cells)[static_cast<size_t>(column)];
}

// Uses the same clamping as InsertColumn. The new row gets one record per current column, each
// starting in the list's window colours. Only column 0 gets an item here; other cells get one on
// demand from SetCellText or SetCellToolTip.
int CXListCtrl::InsertRow(int row, const std::string &firstColumnText) {
    if (row < 0) return -1;
    row = std::min(row, rowCount());
    insertRow(row);
    auto cells = std::make_unique<RowCells>(static_cast<size_t>(GetColumnCount()));
    for (ListCellData &cell : *cells) {
        cell.textColor = colours_.windowText;
        cell.backColor = colours_.window;
    }
    rows_.insert(rows_.begin() + row, std::move(cells));
    setItem(row, 0, new QTableWidgetItem(QString::fromStdString(firstColumnText)));
    return row;
}

bool CXListCtrl::SetCellText(int row, int column, const std::string &text) {
    if (!IsValidCell(row, column)) return false;
    QTableWidgetItem *cell = item(row, column);
    // Created on demand, because InsertRow only makes the item for the first column.
    if (!cell) setItem(row, column, cell = new QTableWidgetItem);
    cell->setText(QString::fromStdString(text));
    RedrawCell(row, column);
    return true;
}

void CXListCtrl::SetCellToolTip(int row, int column, const std::string &text) {
    if (!IsValidCell(row, column)) return;
    QTableWidgetItem *cell = item(row, column);
    if (!cell) setItem(row, column, cell = new QTableWidgetItem);
    cell->setToolTip(QString::fromStdString(text));
}

std::string CXListCtrl::GetCellText(int row, int column) const {
    if (!IsValidCell(row, column)) return {};
    const QTableWidgetItem *cell = item(row, column);
    return cell ? cell->text().toStdString() : std::string();
}

bool CXListCtrl::DeleteRow(int row) {
    if (row < 0 || row >= rowCount()) return false;
    // Erasing the record at the same index keeps rows_[N] belonging to table row N for every later
    // row.
    rows_.erase(rows_.begin() + row);
    removeRow(row);
    return true;
}

bool CXListCtrl::DeleteAllRows() {
    rows_.clear();
    setRowCount(0);
    return true;
}

// A new progress display always starts at 0 percent. An empty format makes ProgressCaption fall
// back to "%d%%".
bool CXListCtrl::ShowProgress(int row, int column, bool showCaption, const std::string &format) {
    ListCellData *cell = Cell(row, column);
    if (!cell) return false;
    cell->showProgress = true;
    cell->progressPercent = 0;
    cell->showProgressText = showCaption;
    cell->progressFormat = QString::fromStdString(format);
    RedrawCell(row, column);
    return true;
}

// The percent is stored as given. Painting clamps the bar to 0..100, so 130 draws a full bar,
// while the caption shows the stored number.
void CXListCtrl::SetProgressPercent(int row, int column, int percent) {
    ListCellData *cell = Cell(row, column);
    if (!cell) return;
    cell->progressPercent = percent;
    RedrawCell(row, column);
}

void CXListCtrl::HideProgress(int row, int column) {
    ListCellData *cell = Cell(row, column);
    if (!cell) return;
    cell->showProgress = false;
    cell->progressPercent = 0;
    RedrawCell(row, column);
}

// After the record changes, the column's header image is recomputed, so setting rows one by one
// keeps the header in step.
bool CXListCtrl::SetCheckState(int row, int column, CellCheck state) {
    ListCellData *cell = Cell(row, column);
    if (!cell) return false;
    cell->checkState = state;
    RedrawCell(row, column);
    UpdateHeaderCheck(column);
    return true;
}

CellCheck CXListCtrl::GetCheckState(int row, int column) const {
    const ListCellData *cell = CellData(row, column);
    return cell ? cell->checkState : CellCheck::None;
}

void CXListCtrl::SelectRow(int row) {
    // Selecting does not scroll; callers that want the row in view say so.
    const int vertical = verticalScrollBar()->value();
    const int horizontal = horizontalScrollBar()->value();
    // An out-of-range row, -1 included, clears both the selection and the current index. Otherwise
    // the current index moves to column 0 and the whole row is selected.
    if (row < 0 || row >= rowCount()) {
        clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        selectionModel()->setCurrentIndex(model()->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Restoring both saved positions undoes any scrolling caused by moving the current index.
    verticalScrollBar()->setValue(vertical);
    horizontalScrollBar()->setValue(horizontal);
}

// Returns the lowest selected row, or -1 when nothing is selected.
int CXListCtrl::GetSelectedRow() const {
    int lowest = -1;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        if (lowest < 0 || index.row() < lowest) lowest = index.row();
    return lowest;
}

// Rows out of range are ignored. Only vertical scrolling is kept: the horizontal position is put
// back after scrollTo.
void CXListCtrl::EnsureVisible(int row) {
    if (row < 0 || row >= rowCount()) return;
    const int horizontal = horizontalScrollBar()->value();
    scrollTo(model()->index(row, 0), QAbstractItemView::EnsureVisible);
    horizontalScrollBar()->setValue(horizontal);
}

// When the grid shows, the view's rectangle is shrunk by one pixel at the right and bottom.
// mousePressEvent hit tests against this same rectangle.
bool CXListCtrl::GetCellRect(int row, int column, QRect &rect) const {
    if (!IsValidCell(row, column)) return false;
    const int grid = showGrid() ? 1 : 0;
    rect = visualRect(model()->index(row, column)).adjusted(0, 0, -grid, -grid);
    return true;
}

void CXListCtrl::RedrawCell(int row, int column) {
    QRect rect;
    if (!GetCellRect(row, column, rect)) return;
    viewport()->repaint(rect);
}

// Header image indexes map one-to-one onto HeaderImage values by cast. Any negative index becomes
// Invalid.
HeaderImage CXListCtrl::GetHeaderCheckImage(int column) const {
    const int image = header_->GetItemImage(column);
    return image < 0 ? HeaderImage::Invalid : static_cast<HeaderImage>(image);
}

// The whole header viewport is repainted at once, as RedrawCell does for a single cell.
bool CXListCtrl::SetHeaderCheckImage(int column, HeaderImage image) {
    if (!header_->SetItemImage(column, static_cast<int>(image))) return false;
    header_->viewport()->repaint();
    return true;
}

// Only Checked records count. Unchecked cells, cells with None, and rows without a record for the
// column add nothing.
int CXListCtrl::CountCheckedCells(int column) const {
    if (column < 0 || column >= GetColumnCount()) return 0;
    int count = 0;
    for (int row = 0; row < rowCount(); ++row) {
        const ListCellData *cell = CellData(row, column);
        if (cell && cell->checkState == CellCheck::Checked) ++count;
    }
    return count;
}

// A Blank header image means the column's header check is not kept. Otherwise the header shows
// Checked exactly when the Checked count equals the row count: 3 of 3 gives Checked and 2 of 3
// gives Unchecked. With no rows, 0 equals 0, so it shows Checked.
void CXListCtrl::UpdateHeaderCheck(int column) {
    if (GetHeaderCheckImage(column) == HeaderImage::Blank) return;
    SetHeaderCheckImage(column,
                        CountCheckedCells(column) == rowCount() ? HeaderImage::Checked : HeaderImage::Unchecked);
}

// Only a header showing Unchecked or Checked toggles, and only while checks are unlocked. The new
// state goes to every row cell that has a check box; None cells are skipped, so plain cells never
// gain one. columnClicked is emitted in every case, after any toggle.
void CXListCtrl::OnColumnClick(int column) {
    const HeaderImage image = GetHeaderCheckImage(column);
    if ((image == HeaderImage::Unchecked || image == HeaderImage::Checked) && !checksLocked_) {
        const bool tick = image == HeaderImage::Unchecked;
        SetHeaderCheckImage(column, tick ? HeaderImage::Checked : HeaderImage::Unchecked);
        for (int row = 0; row < rowCount(); ++row) {
            ListCellData *cell = Cell(row, column);
            if (!cell || cell->checkState == CellCheck::None) continue;
            cell->checkState = tick ? CellCheck::Checked : CellCheck::Unchecked;
            RedrawCell(row, column);
        }
    }
    emit columnClicked(column);
}

// Order decides what wins. A progress cell ignores selection. Selection colours then apply to
// every column when fullRowSelect_ is set, otherwise to column 0 only. Next comes a check-box
// cell, then plain text with the column's horizontal alignment. A focused list uses the highlight
// colours; an unfocused list with showSelectionAlways_ uses button face.
void CXListCtrl::PaintCell(QPainter &painter, int row, int column, const QRect &rect) const {
    QColor text = colours_.windowText;
    QColor back = colours_.window;
    const ListCellData *cell = CellData(row, column);
    if (cell) {
        text = cell->textColor;
        back = cell->backColor;
    }
    if (cell && cell->showProgress) {
        PaintProgressCell(painter, rect, *cell, *this);
        return;
    }
    const bool selected = selectionModel()->isRowSelected(row, QModelIndex());
    if (selected && (fullRowSelect_ || column == 0)) {
        if (hasFocus()) {
            text = colours_.highlightText;
            back = colours_.highlight;
        } else if (showSelectionAlways_) {
            text = colours_.windowText;
            back = colours_.buttonFace;
        }
    }
    const QTableWidgetItem *cellItem = item(row, column);
    const QString cellText = cellItem ? cellItem->text() : QString();
    if (cell && cell->checkState != CellCheck::None) {
        PaintCheckBoxCell(painter, rect, cellText, cell->checkState == CellCheck::Checked, text, back, colours_);
        return;
    }
    // Vertical alignment bits are masked off because PaintTextCell always centres text vertically.
    const Qt::Alignment alignment =
        column < static_cast<int>(alignments_.size()) ? alignments_[static_cast<size_t>(column)] : Qt::AlignLeft;
    PaintTextCell(painter, rect, cellText, alignment & Qt::AlignHorizontal_Mask, text, back);
}

void CXListCtrl::paintEvent(QPaintEvent *event) {
    QTableWidget::paintEvent(event);
    // The tips are drawn over the base painting only when the list has no rows.
    if (rowCount() != 0) return;
    QPainter painter(viewport());
    PaintTips(painter);
}

void CXListCtrl::PaintTips(QPainter &painter) {
    // The viewport starts below the header, so the header's bottom is y = 0 here.
    QRect area = viewport()->rect();
    // Leaves a 10-pixel gap below the header. The fill covers whatever the base view painted
    // before the centred, word-wrapped tips are drawn, and save/restore leaves the painter's font
    // and pen as they were.
    area.setTop(area.top() + 10);
    painter.save();
    painter.fillRect(area, colours_.window);
    QFont tipsFont(QStringLiteral("Arial"));
    tipsFont.setPointSize(8);
    painter.setFont(tipsFont);
    painter.setPen(colours_.windowText);
    painter.drawText(area, int(Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap), QString::fromUtf8(TipsText));
    painter.restore();
}

void CXListCtrl::mousePressEvent(QMouseEvent *event) {
    // Any press cancels a pending hover selection.
    hoverTimer_.stop();
    // Presses from buttons other than the left one, and the press a double click delivers, go
    // straight to the base.
    if (event->button() != Qt::LeftButton || inDoubleClick_) {
        QTableWidget::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const int row = rowAt(point.y());
    if (row < 0) {
        QTableWidget::mousePressEvent(event);
        return;
    }
    if (!rows_[static_cast<size_t>(row)]) return;  // a row without cell records swallows clicks
    int column = -1;
    // The column is found by scanning cell rectangles, so a press on a grid line leaves column -1
    // and Cell returns nullptr.
    for (int c = 0; c < GetColumnCount(); ++c) {
        QRect rect;
        if (GetCellRect(row, c, rect) && rect.contains(point)) {
            column = c;
            break;
        }
    }
    ListCellData *cell = Cell(row, column);
    if (cell && cell->checkState != CellCheck::None && !checksLocked_) {
        cell->checkState = cell->checkState == CellCheck::Unchecked ? CellCheck::Checked : CellCheck::Unchecked;
        RedrawCell(row, column);
        // checkboxClicked is emitted before the header image is updated. The base press that
        // follows then handles selection.
        emit checkboxClicked(row, column);
        UpdateHeaderCheck(column);
    }
    QTableWidget::mousePressEvent(event);
}

void CXListCtrl::mouseDoubleClickEvent(QMouseEvent *event) {
    // A double click is one toggle (its first press), never two.
    inDoubleClick_ = true;
    QTableWidget::mouseDoubleClickEvent(event);
    inDoubleClick_ = false;
}

void CXListCtrl::mouseReleaseEvent(QMouseEvent *event) {
    // The base handles the release first, so the selection is already updated when listClicked or
    // rightClicked arrives.
    QTableWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit listClicked();
    else if (event->button() == Qt::RightButton)
        emit rightClicked(event->globalPosition().toPoint());
}

void CXListCtrl::mouseMoveEvent(QMouseEvent *event) {
    QTableWidget::mouseMoveEvent(event);
    // Moves with a button held do not restart the single-shot timer. Otherwise each move restarts
    // it, so a row is picked only after the pointer rests for the hover time at the last point.
    if (event->buttons() != Qt::NoButton) return;
    hoverPoint_ = event->position().toPoint();
    hoverTimer_.start();
}

void CXListCtrl::leaveEvent(QEvent *event) {
    hoverTimer_.stop();
    QTableWidget::leaveEvent(event);
}

void CXListCtrl::OnHoverTimeout() {
    const int row = rowAt(hoverPoint_.y());
    // Skips the space below the last row and the row that is already selected, so resting on the
    // selection emits nothing.
    if (row < 0 || row == GetSelectedRow()) return;
    SelectRow(row);
    emit hoverSelected(row);
}

void CXListCtrl::keyPressEvent(QKeyEvent *event) {
    // Delete without modifiers is consumed here and never reaches the base view.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        event->accept();
        emit deletePressed();
        return;
    }
    // The selection is compared before and after the base handles the key, so keySelected fires
    // only when the key moved it, carrying -1 if the key cleared it.
    const int before = GetSelectedRow();
    QTableWidget::keyPressEvent(event);
    const int after = GetSelectedRow();
    if (after != before) emit keySelected(after);
}

void CXListCtrl::focusInEvent(QFocusEvent *event) {
    QTableWidget::focusInEvent(event);
    // PaintCell picks selection colours by focus, so gaining or losing focus repaints every cell.
    viewport()->update();
}

void CXListCtrl::focusOutEvent(QFocusEvent *event) {
    QTableWidget::focusOutEvent(event);
    viewport()->update();
}

void CXListCtrl::contextMenuEvent(QContextMenuEvent *event) { event->accept(); }

void CXListCtrl::changeEvent(QEvent *event) {
    QTableWidget::changeEvent(event);
    // Both palette and style changes rebuild the cached colours.
    if (event->type() != QEvent::PaletteChange && event->type() != QEvent::StyleChange) return;
    colours_ = SystemColours::FromPalette(palette());
    // Rows take the list's colours when they are made; a new palette (the desktop turning dark) repaints them all.
    for (auto &cells : rows_)
        for (ListCellData &cell : *cells) {
            cell.textColor = colours_.windowText;
            cell.backColor = colours_.window;
        }
    viewport()->update();
}

}  // namespace sonvera
