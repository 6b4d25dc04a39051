#pragma once

#include <vector>

#include "ConvertJob.h"
#include "JobListView.h"

namespace sonvera {

// The ordered jobs of the main window with its single selection. Every change
// reaches the view (when one is attached) in the same step, so row i of the
// view always shows job i.
class JobList {
public:
    explicit JobList(JobListView *view = nullptr);

    void SetView(JobListView *view);
    JobListView *View() const { return view_; }

    int Count() const;
    ConvertJob *At(int index);  // nullptr when out of range
    const ConvertJob *At(int index) const;
    // The row of the job with that id, -1 when it is no longer in the list.
    int IndexOfId(std::uint64_t id) const;

    int Append(ConvertJob job);
    void RemoveAt(int index);
    void Clear();
    // Exchange with the neighbour, in the list and the view; false when there is none.
    bool MoveUp(int index);
    bool MoveDown(int index);

    int CheckedCount() const;
    void SetChecked(int index, bool checked);
    void SetStatusText(int index, const std::string &text);
    void SetDurationText(int index, const std::string &text);
    void ShowProgress(int index);
    void SetProgressPercent(int index, int percent);
    void HideProgress(int index);

    int selectedIndex() const;
    // Selects, focuses and scrolls that row into view; -1 clears the selection.
    void setSelectedIndex(int index);

    // The user toggled check boxes in the view: take their states over.
    void SyncCheckedFromView();

private:
    std::vector<ConvertJob> jobs_;
    JobListView *view_ = nullptr;
    int selected_ = -1;
    std::uint64_t lastId_ = 0;
};

}  // namespace sonvera
