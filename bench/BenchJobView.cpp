/*
 * Stamps the time a row's status cell is set to anything other than "--"; a later such status
 * overwrites the earlier stamp.
 */
#include "BenchJobView.h"

namespace sonvera::bench {

bool BenchJobView::SetCellText(int row, int column, const std::string &text) {
    if (column == column::Status && text != "--") finished_[row] = Clock::now();
    return true;
}

Clock::time_point BenchJobView::FinishedAt(int row) const {
    const auto found = finished_.find(row);
    return found == finished_.end() ? Clock::time_point{} : found->second;
}

}  // namespace sonvera::bench
