#pragma once

#include <string>

namespace sonvera {

// A cell's check box: none, cleared or ticked.
enum class CellCheck { None = -1, Unchecked = 0, Checked = 1 };

// What the job list needs of the list control that shows it. Columns: 0 check
// box, 1 path, 2 duration, 3 size, 4 status.
class JobListView {
public:
    virtual ~JobListView() = default;
    virtual int InsertRow(int row, const std::string &firstColumnText) = 0;
    virtual bool SetCellText(int row, int column, const std::string &text) = 0;
    virtual bool DeleteRow(int row) = 0;
    virtual bool DeleteAllRows() = 0;
    virtual bool SetCheckState(int row, int column, CellCheck state) = 0;
    virtual CellCheck GetCheckState(int row, int column) const = 0;
    virtual void SelectRow(int row) = 0;  // selects and focuses; -1 clears
    virtual int GetSelectedRow() const = 0;
    virtual void EnsureVisible(int row) = 0;
    virtual bool ShowProgress(int row, int column, bool showCaption, const std::string &format) = 0;
    virtual void SetProgressPercent(int row, int column, int percent) = 0;
    virtual void HideProgress(int row, int column) = 0;
    // The tip a cell shows under the pointer (why a job failed).
    virtual void SetCellToolTip(int /*row*/, int /*column*/, const std::string & /*text*/) {}
};

namespace column {
constexpr int Check = 0;
constexpr int Path = 1;
constexpr int Duration = 2;
constexpr int Size = 3;
constexpr int Status = 4;
}  // namespace column

}  // namespace sonvera
