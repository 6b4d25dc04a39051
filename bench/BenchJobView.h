#pragma once

#include <map>

#include "BenchClock.h"
#include "jobs/JobListView.h"

namespace sonvera::bench {

// A list without a window that notes when each row received its final status.
class BenchJobView : public JobListView {
public:
    int InsertRow(int row, const std::string &) override { return row; }
    bool SetCellText(int row, int column, const std::string &text) override;
    bool DeleteRow(int) override { return true; }
    bool DeleteAllRows() override { return true; }
    bool SetCheckState(int, int, CellCheck) override { return true; }
    CellCheck GetCheckState(int, int) const override { return CellCheck::Unchecked; }
    void SelectRow(int) override {}
    int GetSelectedRow() const override { return -1; }
    void EnsureVisible(int) override {}
    bool ShowProgress(int, int, bool, const std::string &) override { return true; }
    void SetProgressPercent(int, int, int) override {}
    void HideProgress(int, int) override {}

    // When the row's status became "OK" or "X"; the epoch when it has not.
    Clock::time_point FinishedAt(int row) const;

private:
    std::map<int, Clock::time_point> finished_;
};

}  // namespace sonvera::bench
