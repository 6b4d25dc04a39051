/*
 * Keeps the job vector and the attached view in step. Each method changes jobs_ first and then
 * repeats the change on the same row of the view, so one row index serves both. Without a view,
 * selected_ alone holds the selection; with one, the selection is read back from the view. Ids
 * come from a counter that Clear does not reset.
 */
#include "JobList.h"

#include <algorithm>
#include <utility>

#include "CueJobs.h"

namespace sonvera {

JobList::JobList(JobListView *view) : view_(view) {}

void JobList::SetView(JobListView *view) { view_ = view; }

int JobList::Count() const { return static_cast<int>(jobs_.size()); }

ConvertJob *JobList::At(int index) {
    if (index < 0 || index >= Count()) return nullptr;
    return &jobs_[static_cast<size_t>(index)];
}

const ConvertJob *JobList::At(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return &jobs_[static_cast<size_t>(index)];
}

namespace {

// Puts a job into the view as a fresh row: texts, then its check box.
void InsertViewRow(JobListView &view, int row, const ConvertJob &job) {
    // The view reports where it put the row, and that index is used; a negative result leaves the
    // row unfilled.
    row = view.InsertRow(row, "");
    if (row < 0) return;
    view.SetCellText(row, column::Check, "");
    view.SetCellText(row, column::Path, JobSourceName(job));
    view.SetCellText(row, column::Duration, job.durationText);
    view.SetCellText(row, column::Size, job.sizeText);
    view.SetCellText(row, column::Status, job.statusText);
    view.SetCellToolTip(row, column::Status, job.statusReason);
    view.SetCheckState(row, column::Check, job.checked ? CellCheck::Checked : CellCheck::Unchecked);
}

}  // namespace

int JobList::IndexOfId(std::uint64_t id) const {
    const auto found = std::find_if(jobs_.begin(), jobs_.end(), [id](const ConvertJob &j) { return j.id == id; });
    return found == jobs_.end() ? -1 : static_cast<int>(found - jobs_.begin());
}

int JobList::Append(ConvertJob job) {
    // Ids start at 1 and are never handed out twice by one list.
    job.id = ++lastId_;
    jobs_.push_back(std::move(job));
    const int index = Count() - 1;
    if (view_) InsertViewRow(*view_, index, jobs_.back());
    return index;
}

void JobList::RemoveAt(int index) {
    if (!At(index)) return;
    jobs_.erase(jobs_.begin() + index);
    if (view_) view_->DeleteRow(index);
    // Keeps the selection on the same job: removing row 2 while row 5 is selected leaves row 4
    // selected, and removing the selected row clears it.
    if (selected_ == index)
        selected_ = -1;
    else if (selected_ > index)
        --selected_;
}

void JobList::Clear() {
    jobs_.clear();
    if (view_) view_->DeleteAllRows();
    selected_ = -1;
}

bool JobList::MoveUp(int index) {
    if (index < 1 || index >= Count()) return false;
    std::swap(jobs_[static_cast<size_t>(index)], jobs_[static_cast<size_t>(index - 1)]);
    if (view_) {
        // Only the moved row is rebuilt: with A at index-1 and B at index, deleting B's row and
        // inserting it at index-1 leaves the view as B, A, which matches the swapped vector.
        view_->DeleteRow(index);
        InsertViewRow(*view_, index - 1, jobs_[static_cast<size_t>(index - 1)]);
    }
    setSelectedIndex(index - 1);
    return true;
}

bool JobList::MoveDown(int index) {
    if (index < 0 || index >= Count() - 1) return false;
    std::swap(jobs_[static_cast<size_t>(index)], jobs_[static_cast<size_t>(index + 1)]);
    if (view_) {
        // Deleting A's row at index leaves B there, and A is then inserted after it.
        view_->DeleteRow(index);
        InsertViewRow(*view_, index + 1, jobs_[static_cast<size_t>(index + 1)]);
    }
    setSelectedIndex(index + 1);
    return true;
}

int JobList::CheckedCount() const {
    return static_cast<int>(std::count_if(jobs_.begin(), jobs_.end(), [](const ConvertJob &j) { return j.checked; }));
}

void JobList::SetChecked(int index, bool checked) {
    ConvertJob *job = At(index);
    if (!job) return;
    job->checked = checked;
    if (view_) view_->SetCheckState(index, column::Check, checked ? CellCheck::Checked : CellCheck::Unchecked);
}

void JobList::SetStatusText(int index, const std::string &text) {
    ConvertJob *job = At(index);
    if (!job) return;
    job->statusText = text;
    if (view_) {
        view_->SetCellText(index, column::Status, text);
        // The tip is refreshed from statusReason, so the reason must be set on the job before this
        // call.
        view_->SetCellToolTip(index, column::Status, job->statusReason);
    }
}

void JobList::SetDurationText(int index, const std::string &text) {
    ConvertJob *job = At(index);
    if (!job) return;
    job->durationText = text;
    if (view_) view_->SetCellText(index, column::Duration, text);
}

void JobList::ShowProgress(int index) {
    if (!At(index) || !view_) return;
    view_->ShowProgress(index, column::Status, true, "");
}

void JobList::SetProgressPercent(int index, int percent) {
    if (!At(index) || !view_) return;
    // A percent of 150 shows as 100, and -5 as 0.
    view_->SetProgressPercent(index, column::Status, std::clamp(percent, 0, 100));
}

void JobList::HideProgress(int index) {
    if (!At(index) || !view_) return;
    view_->HideProgress(index, column::Status);
}

int JobList::selectedIndex() const {
    // The view may change its selection by itself (clicks, hover), so it is
    // the authority while one is attached.
    const int selected = view_ ? view_->GetSelectedRow() : selected_;
    // A stale row or -1 from either source reads as no selection.
    return At(selected) ? selected : -1;
}

void JobList::setSelectedIndex(int index) {
    // An out-of-range index clears the selection in both the list and the view.
    selected_ = At(index) ? index : -1;
    if (!view_) return;
    view_->SelectRow(selected_);
    if (selected_ >= 0) view_->EnsureVisible(selected_);
}

void JobList::SyncCheckedFromView() {
    if (!view_) return;
    // Row i is taken as job i, which holds while every change goes through this class.
    for (int i = 0; i < Count(); ++i)
        jobs_[static_cast<size_t>(i)].checked = view_->GetCheckState(i, column::Check) == CellCheck::Checked;
}

}  // namespace sonvera
