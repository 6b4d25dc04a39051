/*
 * Checks TranslateFileFilter against a table: pipe-separated name and pattern pairs become "name
 * (patterns)" entries joined by ";;", and broken or pattern-less input yields an empty string.
 */
#include <gtest/gtest.h>

#include "controls/FileFilter.h"

namespace sonvera {
namespace {

TEST(TranslateFileFilter, Table) {
    const struct {
        const char *filter;
        const char *expected;
    } cases[] = {
        {"", ""},
        {"All Files (*.*)|*.*||", "All Files (*.*) (*)"},
        {"Audio Files|*.mp3;*.wav;*.ogg|", "Audio Files (*.mp3 *.wav *.ogg)"},
        {"MP3|*.mp3|WAV|*.wav||", "MP3 (*.mp3);;WAV (*.wav)"},
        {"Broken|", ""},
        {"Empty patterns||", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(TranslateFileFilter(c.filter).toStdString(), c.expected) << c.filter;
}

}  // namespace
}  // namespace sonvera
