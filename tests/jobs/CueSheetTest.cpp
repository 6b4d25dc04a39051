/*
 * Checks cue-sheet reading end to end: CueTextAsUtf8 turns raw sheet bytes into UTF-8,
 * ParseCueSheet turns that text into album fields and tracks, CdFramesToSamples converts a track's
 * frame position to samples, and JobSourceName and IsCueSheetPath name and recognise sheets. The
 * parse test feeds one sheet in four byte forms and expects the same result from each, so the
 * encoding has to be settled before parsing starts. The other tests pin the decoder's choice
 * between UTF-8 and Windows-1252, the refusal of sheets with no placed track, and exact integer
 * frame arithmetic.
 */
#include <gtest/gtest.h>

#include "jobs/CueJobs.h"
#include "jobs/CueSheet.h"

namespace sonvera {
namespace {

// A sheet as rippers write it: album fields, a pregap before track 2, a
// track with its own performer, and index 02 (which splits nothing).
constexpr const char *kSheet =
    "REM GENRE Rock\n"
    "REM DATE 1999\n"
    "PERFORMER \"Die Ärzte\"\n"
    "TITLE \"Café Müller\"\n"
    "FILE \"image.flac\" WAVE\n"
    "  TRACK 01 AUDIO\n"
    "    TITLE \"Über\"\n"
    "    INDEX 01 00:00:00\n"
    "  TRACK 02 AUDIO\n"
    "    TITLE \"Zwei\"\n"
    "    PERFORMER \"Gäste\"\n"
    "    INDEX 00 00:03:00\n"
    "    INDEX 01 00:04:10\n"
    "  TRACK 03 AUDIO\n"
    "    TITLE \"Drei\"\n"
    "    INDEX 01 01:02:03\n"
    "    INDEX 02 01:03:00\n";

// The sheet's UTF-8 text as an old ripper wrote it, in Windows-1252.
std::string AsCp1252(const std::string &utf8) {
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // A lead byte 0xC3 starts the two-byte UTF-8 form of U+00C0 to U+00FF, and its
        // continuation byte (0x80 to 0xBF) plus 0x40 is the Latin-1 byte: é is C3 A9, and 0x40 +
        // 0xA9 gives 0xE9. The ++i consumes the continuation byte.
        if (byte == 0xC3) {  // Ä, é, ü and the others of Latin-1's upper half
            bytes += static_cast<char>(0x40 + static_cast<unsigned char>(utf8[++i]));
        } else if (utf8.compare(i, 3, "\u20AC") == 0) {  // the euro sign, at 0x80 in Windows-1252
            bytes += '\x80';
            i += 2;
        } else {
            // Every other byte, ASCII included, is copied as is, so the input must hold no other
            // non-ASCII characters.
            bytes += utf8[i];
        }
    }
    return bytes;
}

TEST(CueSheet, ReadsTheSheetInEveryEncodingOldRippersUsed) {
    const std::string utf8 = kSheet;
    const std::string cp1252 = AsCp1252(utf8);
    // Guards the test itself: if the conversion changed nothing, the Windows-1252 cases would only
    // repeat the UTF-8 one.
    ASSERT_NE(cp1252, utf8);
    // clang-format off
    const std::pair<const char *, std::string> cases[] = {
        {"UTF-8",                  utf8},
        {"UTF-8 with a BOM",       "\xEF\xBB\xBF" + utf8},
        {"Windows-1252",           cp1252},
        {"Windows-1252, CR LF",    [&] { std::string crlf; for (char c : cp1252) crlf += c == '\n' ? "\r\n" : std::string(1, c); return crlf; }()},
    };
    // clang-format on
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::optional<CueSheet> sheet = ParseCueSheet(CueTextAsUtf8(bytes));
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->title, "Café Müller");
        EXPECT_EQ(sheet->performer, "Die Ärzte");
        EXPECT_EQ(sheet->date, "1999");
        EXPECT_EQ(sheet->genre, "Rock");
        ASSERT_EQ(sheet->tracks.size(), 3u);
        const CueTrack &first = sheet->tracks[0], &second = sheet->tracks[1], &third = sheet->tracks[2];
        EXPECT_EQ(first.number, 1);
        EXPECT_EQ(first.title, "Über");
        EXPECT_EQ(first.performer, "");
        EXPECT_EQ(first.file, "image.flac");
        EXPECT_EQ(first.start, 0);
        EXPECT_EQ(second.number, 2);
        EXPECT_EQ(second.performer, "Gäste");
        // Times are MM:SS:FF at 75 frames a second, so 00:04:10 is 4 * 75 + 10 = 310 frames.
        EXPECT_EQ(second.start, 4 * 75 + 10);  // INDEX 01, not the pregap's INDEX 00
        EXPECT_EQ(third.title, "Drei");
        // 01:02:03 is 62 seconds and 3 frames, so 62 * 75 + 3 = 4653.
        EXPECT_EQ(third.start, (1 * 60 + 2) * 75 + 3);
    }
}

// Text that is valid UTF-8 after any BOM is dropped is kept as is. One invalid byte makes the
// whole input decode as Windows-1252, so in the fourth case C3 A9 becomes Ã© rather than é.
TEST(CueSheet, TextThatIsNotUtf8IsWindows1252) {
    // clang-format off
    const std::pair<std::string, std::string> cases[] = {
        {"caf\xE9",                      "café"},
        {"\x80 5 \x93quoted\x94",        "€ 5 “quoted”"},
        {"\xEF\xBB\xBF" "caf\xC3\xA9",   "café"},  // a BOM is dropped
        {"caf\xC3\xA9 \xFC",             "cafÃ© ü"},  // one stray byte makes the whole text Windows-1252
        {"plain",                        "plain"},
    };
    // clang-format on
    for (const auto &[bytes, text] : cases) EXPECT_EQ(CueTextAsUtf8(bytes), text) << bytes;
}

// Text with no track gives no sheet. So does a track whose only index is 00, because only INDEX 01
// places a track.
TEST(CueSheet, RefusesTextWithoutAPlacedTrack) {
    const char *cases[] = {
        "", "hello world\n", "TITLE \"Only a title\"\n",
        "FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 00 00:00:00\n",  // no INDEX 01
    };
    for (const char *text : cases) EXPECT_FALSE(ParseCueSheet(text)) << text;
}

// Samples are frames * rate / 75 with the fraction dropped, computed on the whole product. For
// example, 1 frame at 8000 Hz is 106.67, kept as 106, while 3 frames give exactly 320 rather than
// 3 * 106 = 318. The 449999-frame products pass 32 bits.
TEST(CueSheet, CdFramesBecomeSamplesExactly) {
    // clang-format off
    const struct { std::int64_t frames; int rate; std::int64_t samples; } cases[] = {
        {0, 44100, 0},           {1, 44100, 588},           {75, 44100, 44100},
        {310, 44100, 182280},    {449999, 44100, 264599412}, {1, 48000, 640},
        {310, 48000, 198400},    {449999, 48000, 287999360}, {1, 22050, 294},
        {1, 8000, 106},          {3, 8000, 320},             {1, 96000, 1280},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(CdFramesToSamples(c.frames, c.rate), c.samples) << c.frames << " frames at " << c.rate;
}

// A plain job is named by its path alone. A job cut from a sheet adds its track number padded to
// two digits, so track 3 shows as #03 and track 12 as #12.
TEST(CueSheet, TracksAreNamedByTheirImageAndNumber) {
    ConvertJob job;
    job.sourcePath = "/music/Album/image.flac";
    EXPECT_EQ(JobSourceName(job), "/music/Album/image.flac");
    job.cueTrack = CueTrackRange{3, 0, 75};
    EXPECT_EQ(JobSourceName(job), "/music/Album/image.flac #03");
    job.cueTrack->track = 12;
    EXPECT_EQ(JobSourceName(job), "/music/Album/image.flac #12");
}

// Only a final .cue extension, in any case, marks a sheet; the bare name cue has no extension and
// is refused.
TEST(CueSheet, IsKnownByItsName) {
    EXPECT_TRUE(IsCueSheetPath("/a/b.cue"));
    EXPECT_TRUE(IsCueSheetPath("B.CUE"));
    EXPECT_FALSE(IsCueSheetPath("b.cue.flac"));
    EXPECT_FALSE(IsCueSheetPath("cue"));
}

}  // namespace
}  // namespace sonvera
