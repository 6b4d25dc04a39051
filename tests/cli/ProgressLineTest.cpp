/*
 * Checks progressLineText alone, with no width to fit: a twenty-cell bar, the percentage padded to
 * three places, jobs done of total, and minutes:seconds left.
 */
#include <gtest/gtest.h>

#include "cli/ProgressLine.h"

namespace sonvera {
namespace {

TEST(ProgressLineText, ShowsTheBarThePercentageTheJobsAndTheTimeLeft) {
    EXPECT_EQ(progressLineText(0.0, 0, 12, -1).toStdString(), "[....................]   0 %  0 of 12");
    EXPECT_EQ(progressLineText(0.355, 3, 12, 83).toStdString(), "[#######.............]  35 %  3 of 12  01:23 left");
    // Zero seconds is still shown; only the negative value in the first case leaves the time out.
    EXPECT_EQ(progressLineText(1.0, 12, 12, 0).toStdString(), "[####################] 100 %  12 of 12  00:00 left");
    // Past an hour the minutes go on counting.
    EXPECT_EQ(progressLineText(0.5, 1, 2, 3725).toStdString(), "[##########..........]  50 %  1 of 2  62:05 left");
}

}  // namespace
}  // namespace sonvera
