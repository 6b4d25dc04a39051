/*
 * Pins how a path's extension becomes an upper-case source type or UNSUPPORT, and which type text
 * selects the WMA reader.
 */
#include <gtest/gtest.h>

#include "jobs/SourceType.h"

namespace sonvera {
namespace {

// Only the last name component counts, so dots in folder names are ignored. The text after its
// last dot is upper-cased and looked up, and an empty or unknown extension gives UNSUPPORT. A name
// with no dot is looked up whole, so mp3 gives MP3 but noextension gives UNSUPPORT.
TEST(ClassifySourceType, ExtensionDecidesAnyCase) {
    // clang-format off
    const std::pair<const char *, const char *> cases[] = {
        {"/music/song.mp3", "MP3"},     {"/music/song.MP3", "MP3"},   {"a.Mp2", "MP2"},
        {"a.mp1", "MP1"},               {"x/y.wav", "WAV"},           {"talk.Wma", "WMA"},
        {"a.ogg", "OGG"},               {"clip.avi", "AVI"},          {"a.mpc", "MPC"},
        {"a.mp+", "MP+"},               {"a.MP+", "MP+"},             {"notes.txt", "UNSUPPORT"},
        {"noextension", "UNSUPPORT"},   {"a.mp3.bak", "UNSUPPORT"},   {"a.", "UNSUPPORT"},
        {"/x/a.mp3/b", "UNSUPPORT"},    {"mp3", "MP3"},               {"", "UNSUPPORT"},
        {"/dir.v2/song", "UNSUPPORT"},  {"/dir.v2/song.flac", "FLAC"}, {"a.oga", "OGA"},
        {"a.Opus", "OPUS"},             {"a.m4a", "M4A"},             {"a.MP4", "MP4"},
        {"a.wv", "WV"},                 {"a.aif", "AIF"},             {"a.aiff", "AIFF"},
        {"a.AIFC", "AIFC"},             {"a.ape", "APE"},             {"raw.aac", "UNSUPPORT"},
        {"a.m4b", "UNSUPPORT"},         {"a.wvc", "UNSUPPORT"},       {"a.MPGA", "MPGA"},
        {"a.m4v", "M4V"},               {"a.divx", "DIVX"},           {"a.mpp", "MPP"},
        {"a.wvp", "WVP"},               {"a.aiffc", "AIFFC"},         {"/rips/Album.Cue", "CUE"},
    };
    // clang-format on
    for (const auto &[path, type] : cases) EXPECT_EQ(ClassifySourceType(path), type) << path;
}

// The type text is compared without regard to case, and of these cases only WMA matches.
TEST(ClassifySourceType, WmaDecidesTheReader) {
    EXPECT_TRUE(IsWmaSourceType("WMA"));
    EXPECT_TRUE(IsWmaSourceType("wma"));
    EXPECT_FALSE(IsWmaSourceType("MP3"));
    EXPECT_FALSE(IsWmaSourceType("M4A"));
    EXPECT_FALSE(IsWmaSourceType("UNSUPPORT"));
}

}  // namespace
}  // namespace sonvera
