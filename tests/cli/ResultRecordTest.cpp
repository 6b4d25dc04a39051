/*
 * Checks how one result field is quoted and how three fields make a record: tab-separated with a
 * closing newline, or each field ended by a NUL byte.
 */
#include <gtest/gtest.h>

#include "cli/ResultRecord.h"

namespace sonvera {
namespace {

struct Quoting {
    std::string field;
    std::string written;
};

// Spaces, quotes and backslashes alone leave a field bare. Once it is quoted, tab, newline and
// carriage return take letter escapes, other control bytes take a backslash and three octal
// digits, and a quote or backslash takes a backslash. A leading $' forces quoting, but one later
// in the field does not.
TEST(ResultField, IsQuotedOnlyWhenItHoldsAControlCharacterOrCouldBeTakenForQuotes) {
    // clang-format off
    const Quoting cases[] = {
        {"/music/A B/it's \\ \"x\".wav", "/music/A B/it's \\ \"x\".wav"},
        {"/music/caf\xc3\xa9.wav",       "/music/caf\xc3\xa9.wav"},
        {"/a\tb",                         "$'/a\\tb'"},
        {"/a\nb\r",                       "$'/a\\nb\\r'"},
        {"/it's\t\\",                     "$'/it\\'s\\t\\\\'"},
        {std::string("/\x1b" "1\x7f", 4), "$'/\\0331\\177'"},
        {"$'a'",                          "$'$\\'a\\''"},
        {"a$'b'",                         "a$'b'"},
        {"",                              ""},
    };
    // clang-format on
    for (const Quoting &c : cases) EXPECT_EQ(quoteResultField(c.field), c.written) << c.field;
}

TEST(ResultRecord, HasThreeFieldsByTabsOrEachEndedByANul) {
    EXPECT_EQ(resultRecord("OK", "/in/a\tb.wav", "/out/a\tb.mp3", false), "OK\t$'/in/a\\tb.wav'\t$'/out/a\\tb.mp3'\n");
    // The explicit length of 24 (2 + 12 + 10 bytes) keeps the embedded NULs. In this form the
    // newline in the path stays unquoted.
    EXPECT_EQ(resultRecord("X", "/in/a\nb.wav", "Not audio", true), std::string("X\0/in/a\nb.wav\0Not audio\0", 24));
}

}  // namespace
}  // namespace sonvera
