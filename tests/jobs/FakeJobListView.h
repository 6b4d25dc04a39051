/*
 * Stands in for the list widget so JobList tests can read back each row's texts, check state and
 * progress, and the selection that JobList writes. Row and column indices are bounds-checked on
 * each call. Insertions and deletions shift the selected index so that it keeps pointing at the
 * same row.
 */
#pragma once

#include <string>
#include <vector>

#include "jobs/JobListView.h"

namespace sonvera::test {

// A list view kept in memory: rows of five texts, a check state and a
// progress flag, with one selected row.
class FakeJobListView : public JobListView {
public:
    struct Row {
        std::vector<std::string> texts = std::vector<std::string>(5);
        CellCheck check = CellCheck::None;
        bool progress = false;
        int percent = 0;
    };
    std::vector<Row> rows;
    int selected = -1;

    // Five columns are fixed, and every setter refuses or ignores a cell outside the rows or
    // outside columns 0 to 4.
    bool Valid(int row, int column) const {
        return row >= 0 && row < static_cast<int>(rows.size()) && column >= 0 && column < 5;
    }
    // A row past the end is appended: inserting at 10 into two rows puts the new row at index 2,
    // which is returned. The text goes to column 0 only.
    int InsertRow(int row, const std::string &text) override {
        if (row < 0) return -1;
        row = std::min<int>(row, static_cast<int>(rows.size()));
        rows.insert(rows.begin() + row, Row{});
        rows[static_cast<size_t>(row)].texts[0] = text;
        // A row inserted at or before the selection pushes the selection down by one.
        if (selected >= row) ++selected;
        return row;
    }
    bool SetCellText(int row, int column, const std::string &text) override {
        if (!Valid(row, column)) return false;
        rows[static_cast<size_t>(row)].texts[static_cast<size_t>(column)] = text;
        return true;
    }
    bool DeleteRow(int row) override {
        if (!Valid(row, 0)) return false;
        rows.erase(rows.begin() + row);
        // Deleting the selected row leaves nothing selected, and deleting a row above it moves the
        // selection up.
        if (selected == row)
            selected = -1;
        else if (selected > row)
            --selected;
        return true;
    }
    bool DeleteAllRows() override {
        rows.clear();
        selected = -1;
        return true;
    }
    bool SetCheckState(int row, int column, CellCheck state) override {
        if (!Valid(row, column)) return false;
        // One check state is kept per row; the column only has to be valid.
        rows[static_cast<size_t>(row)].check = state;
        return true;
    }
    CellCheck GetCheckState(int row, int column) const override {
        return Valid(row, column) ? rows[static_cast<size_t>(row)].check : CellCheck::None;
    }
    void SelectRow(int row) override { selected = Valid(row, 0) ? row : -1; }
    int GetSelectedRow() const override { return selected; }
    void EnsureVisible(int) override {}
    // Starting progress resets the percent to 0; the flag and label arguments are not kept.
    bool ShowProgress(int row, int column, bool, const std::string &) override {
        if (!Valid(row, column)) return false;
        rows[static_cast<size_t>(row)].progress = true;
        rows[static_cast<size_t>(row)].percent = 0;
        return true;
    }
    void SetProgressPercent(int row, int column, int percent) override {
        // The percent is stored as given, with no clamping, so tests see exactly what JobList
        // passes.
        if (Valid(row, column)) rows[static_cast<size_t>(row)].percent = percent;
    }
    void HideProgress(int row, int column) override {
        if (!Valid(row, column)) return;
        rows[static_cast<size_t>(row)].progress = false;
        rows[static_cast<size_t>(row)].percent = 0;
    }
};

}  // namespace sonvera::test
