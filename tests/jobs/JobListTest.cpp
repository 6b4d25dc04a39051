/*
 * Drives JobList against the in-memory view and checks, after each change, that row i of the view
 * still shows job i. Jobs are appended, moved, removed, checked, given status and progress, and
 * selected. The tests also cover a list with no view, ids that stay with their job across moves
 * and are never handed out again, and check states and selection read back from the view.
 */
#include <gtest/gtest.h>

#include "FakeJobListView.h"
#include "jobs/JobList.h"

namespace sonvera {
namespace {

ConvertJob MakeJob(const std::string &name, bool checked, const std::string &status = "--") {
    ConvertJob job;
    job.sourcePath = "/music/" + name + ".mp3";
    // Fields come from the name's length so that jobs differ. For example, alpha (5) gets
    // 00:00:05.0, size 5.00, genre 5 and year 1995, while charlie-long (12) gets 00:00:02.0
    // because only length % 10 is used.
    job.durationText = "00:00:0" + std::to_string(name.size() % 10) + ".0";
    job.sizeText = std::to_string(name.size()) + ".00";
    job.statusText = status;
    job.checked = checked;
    job.tags.title = name + " title";
    job.tags.artist = name + " artist";
    job.tags.genre = static_cast<int>(name.size());
    job.tags.year = 1990 + static_cast<int>(name.size());
    return job;
}

// Row i of the view shows job i: texts and check box.
void ExpectViewMirrorsList(const JobList &jobs, const test::FakeJobListView &view) {
    // Column 0 is not compared; columns 1 to 4 hold path, duration, size and status.
    ASSERT_EQ(static_cast<int>(view.rows.size()), jobs.Count());
    for (int i = 0; i < jobs.Count(); ++i) {
        const ConvertJob &job = *jobs.At(i);
        const auto &row = view.rows[static_cast<size_t>(i)];
        EXPECT_EQ(row.texts[1], job.sourcePath) << "row " << i;
        EXPECT_EQ(row.texts[2], job.durationText) << "row " << i;
        EXPECT_EQ(row.texts[3], job.sizeText) << "row " << i;
        EXPECT_EQ(row.texts[4], job.statusText) << "row " << i;
        EXPECT_EQ(row.check, job.checked ? CellCheck::Checked : CellCheck::Unchecked) << "row " << i;
    }
}

class JobListTest : public ::testing::Test {
protected:
    test::FakeJobListView view;
    // The list writes to view from construction on, and members are built in declaration order, so
    // view must stay declared before jobs; it is then also destroyed after jobs.
    JobList jobs{&view};

    void AddThree() {
        jobs.Append(MakeJob("alpha", true));
        jobs.Append(MakeJob("bravo", false, "OK"));
        jobs.Append(MakeJob("charlie-long", true, "X"));
    }
};

TEST_F(JobListTest, NewListIsEmptyWithoutSelection) {
    EXPECT_EQ(jobs.Count(), 0);
    EXPECT_EQ(jobs.selectedIndex(), -1);
    EXPECT_EQ(jobs.At(0), nullptr);
    EXPECT_EQ(jobs.At(-1), nullptr);
    EXPECT_TRUE(view.rows.empty());
}

// Appending does no duplicate check, so the same job twice gives rows 0 and 1 with equal texts.
TEST_F(JobListTest, AppendingTheSameFileTwiceGivesTwoEqualJobs) {
    const ConvertJob job = MakeJob("same", true);
    EXPECT_EQ(jobs.Append(job), 0);
    EXPECT_EQ(jobs.Append(job), 1);
    EXPECT_EQ(jobs.At(0)->sourcePath, jobs.At(1)->sourcePath);
    EXPECT_EQ(jobs.At(0)->tags.title, jobs.At(1)->tags.title);
    EXPECT_EQ(view.rows[0].texts, view.rows[1].texts);
    ExpectViewMirrorsList(jobs, view);
}

// Indices outside 0 to 2 are ignored by every call, and moving the first row up or the last row
// down reports false.
TEST_F(JobListTest, InvalidIndicesChangeNothing) {
    AddThree();
    for (int index : {-1, 3, 100}) {
        jobs.RemoveAt(index);
        jobs.SetChecked(index, false);
        jobs.SetStatusText(index, "OK");
        jobs.ShowProgress(index);
        EXPECT_FALSE(jobs.MoveUp(index));
        EXPECT_FALSE(jobs.MoveDown(index));
    }
    EXPECT_FALSE(jobs.MoveUp(0));
    EXPECT_FALSE(jobs.MoveDown(2));
    EXPECT_EQ(jobs.Count(), 3);
    ExpectViewMirrorsList(jobs, view);
    for (const auto &row : view.rows) EXPECT_FALSE(row.progress);
}

TEST_F(JobListTest, MovesKeepEachJobWhole) {
    AddThree();
    // The test expects the moved job's row at index 1 to have no progress and an empty column 0,
    // so the row is rebuilt rather than carried.
    view.rows[2].progress = true;  // a fresh row carries no progress state
    view.rows[2].percent = 40;
    const ConvertJob third = *jobs.At(2);

    ASSERT_TRUE(jobs.MoveUp(2));
    EXPECT_EQ(jobs.At(1)->sourcePath, third.sourcePath);
    EXPECT_EQ(jobs.At(1)->tags.title, third.tags.title);
    EXPECT_EQ(jobs.At(1)->tags.genre, third.tags.genre);
    EXPECT_EQ(jobs.At(2)->tags.title, "bravo title");
    EXPECT_FALSE(view.rows[1].progress);
    EXPECT_EQ(view.rows[1].texts[0], "");
    // The selection goes to the moved job's new row.
    EXPECT_EQ(jobs.selectedIndex(), 1);
    ExpectViewMirrorsList(jobs, view);

    // The unchecked job with status "OK" keeps both through a move down and back.
    ASSERT_TRUE(jobs.MoveDown(2) == false);
    ASSERT_TRUE(jobs.MoveDown(1));
    ASSERT_TRUE(jobs.MoveUp(2));
    // The order before this move is alpha, charlie, bravo, with charlie selected at 1. Moving
    // alpha down swaps the first two rows, and the selection goes to alpha's new row, 1, not with
    // charlie to 0.
    ASSERT_TRUE(jobs.MoveDown(0));
    EXPECT_EQ(jobs.At(0)->tags.title, "charlie-long title");
    EXPECT_EQ(jobs.At(1)->tags.title, "alpha title");
    EXPECT_EQ(jobs.At(2)->tags.title, "bravo title");
    EXPECT_FALSE(jobs.At(2)->checked);
    EXPECT_EQ(jobs.At(2)->statusText, "OK");
    EXPECT_EQ(jobs.selectedIndex(), 1);
    ExpectViewMirrorsList(jobs, view);
}

TEST_F(JobListTest, RemoveAndClearKeepListAndViewAligned) {
    AddThree();
    jobs.RemoveAt(0);
    EXPECT_EQ(jobs.At(0)->tags.title, "bravo title");
    ExpectViewMirrorsList(jobs, view);
    jobs.RemoveAt(1);
    EXPECT_EQ(jobs.Count(), 1);
    ExpectViewMirrorsList(jobs, view);
    jobs.Clear();
    EXPECT_EQ(jobs.Count(), 0);
    EXPECT_EQ(jobs.selectedIndex(), -1);
    ExpectViewMirrorsList(jobs, view);
}

TEST_F(JobListTest, CheckAndStatusChangesReachTheView) {
    AddThree();
    EXPECT_EQ(jobs.CheckedCount(), 2);
    jobs.SetChecked(0, false);
    jobs.SetStatusText(1, "X");
    EXPECT_EQ(jobs.CheckedCount(), 1);
    ExpectViewMirrorsList(jobs, view);

    jobs.ShowProgress(2);
    jobs.SetProgressPercent(2, 42);
    EXPECT_TRUE(view.rows[2].progress);
    EXPECT_EQ(view.rows[2].percent, 42);
    // JobList clamps a percent above 100, since the fake view stores whatever it gets.
    jobs.SetProgressPercent(2, 180);
    EXPECT_EQ(view.rows[2].percent, 100);
    jobs.HideProgress(2);
    EXPECT_FALSE(view.rows[2].progress);
    // Hiding progress leaves column 4 with the status text set before.
    EXPECT_EQ(view.rows[2].texts[4], "X");
}

TEST_F(JobListTest, CheckStatesTakenOverFromTheView) {
    AddThree();
    view.rows[0].check = CellCheck::Unchecked;
    view.rows[1].check = CellCheck::Checked;
    // Check boxes toggled in the view become the jobs' checked flags. Alpha off and bravo on leave
    // bravo and charlie checked, so the count is 2.
    jobs.SyncCheckedFromView();
    EXPECT_FALSE(jobs.At(0)->checked);
    EXPECT_TRUE(jobs.At(1)->checked);
    EXPECT_EQ(jobs.CheckedCount(), 2);
}

TEST_F(JobListTest, SelectionFollowsTheView) {
    AddThree();
    jobs.setSelectedIndex(2);
    EXPECT_EQ(view.selected, 2);
    // The list reads the selection from the view, so a click there is seen without any call.
    view.selected = 0;  // the user clicked another row
    EXPECT_EQ(jobs.selectedIndex(), 0);
    // An index outside the list clears the selection in both the list and the view.
    jobs.setSelectedIndex(7);
    EXPECT_EQ(jobs.selectedIndex(), -1);
    EXPECT_EQ(view.selected, -1);
}

// Without a view the list keeps its own selection. The selection follows the moved job, and
// removing the selected job clears it.
TEST(JobListWithoutView, WorksOnItsOwn) {
    JobList jobs;
    jobs.Append(MakeJob("one", true));
    jobs.Append(MakeJob("two", false));
    jobs.setSelectedIndex(1);
    EXPECT_TRUE(jobs.MoveUp(1));
    EXPECT_EQ(jobs.selectedIndex(), 0);
    EXPECT_EQ(jobs.At(0)->tags.title, "two title");
    jobs.RemoveAt(0);
    EXPECT_EQ(jobs.selectedIndex(), -1);
    EXPECT_EQ(jobs.CheckedCount(), 1);
}

// A run reports by id: each job keeps its own id wherever its row moves, and
// a removed job is found nowhere, even when an equal job takes its place.
TEST_F(JobListTest, IdsFollowTheirJobsAndAreNeverReused) {
    AddThree();
    const std::uint64_t alpha = jobs.At(0)->id;
    const std::uint64_t charlie = jobs.At(2)->id;
    EXPECT_NE(alpha, jobs.At(1)->id);
    ASSERT_TRUE(jobs.MoveDown(0));
    // After alpha moves down, the order is bravo, alpha, charlie, and alpha's id finds it at 1.
    EXPECT_EQ(jobs.IndexOfId(alpha), 1);
    jobs.RemoveAt(1);
    EXPECT_EQ(jobs.IndexOfId(alpha), -1);
    jobs.Append(MakeJob("alpha", true));
    // An equal job appended after the removal gets a new id, so the old id still finds nothing.
    EXPECT_EQ(jobs.IndexOfId(alpha), -1);
    // Removing alpha moved charlie from 2 to 1, and its id follows it.
    EXPECT_EQ(jobs.IndexOfId(charlie), 1);
    jobs.Clear();
    EXPECT_EQ(jobs.IndexOfId(charlie), -1);
}

TEST_F(JobListTest, DurationTextReachesJobAndRow) {
    AddThree();
    jobs.SetDurationText(1, "00:00:01.9");
    EXPECT_EQ(jobs.At(1)->durationText, "00:00:01.9");
    ExpectViewMirrorsList(jobs, view);
}

}  // namespace
}  // namespace sonvera
