/*
 * Tests the INI layer that the settings rest on. ParseProfileInt reads a leading decimal number
 * and clamps it to the int range. IniFile reads values by section and key without case, falls back
 * when a key is absent and lets the first match win. SetValue edits the text in place, keeping its
 * spelling, spacing, comments and line endings. Write and Read carry that text to disk and back.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <climits>
#include <ostream>

#include "settings/IniFile.h"

namespace sonvera {
namespace {

struct IntCase {
    const char *text;
    int expected;
};
// The text is printed in quotes, so the empty and blank-led cases stay visible in failure
// messages.
void PrintTo(const IntCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }

class ParseProfileIntTest : public testing::TestWithParam<IntCase> {};

TEST_P(ParseProfileIntTest, ReadsLeadingDecimalNumber) {
    EXPECT_EQ(ParseProfileInt(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// Reading stops at the first character that is not a digit, so "12abc" gives 12 and "1 2" gives 1.
// A sign must be directly followed by a digit, so "- 5" gives 0. "0x10" gives 0 because the x ends
// the number. Values out of range clamp, so "99999999999" gives INT_MAX.
INSTANTIATE_TEST_SUITE_P(Values, ParseProfileIntTest,
                         testing::Values(IntCase{"128", 128}, IntCase{"0", 0}, IntCase{"-5", -5}, IntCase{"+7", 7},
                                         IntCase{"  42", 42}, IntCase{"\t42", 42}, IntCase{"12abc", 12},
                                         IntCase{"550", 550}, IntCase{"abc", 0}, IntCase{"", 0}, IntCase{"-", 0},
                                         IntCase{"- 5", 0}, IntCase{"0x10", 0}, IntCase{"1 2", 1},
                                         IntCase{"2147483647", INT_MAX}, IntCase{"-2147483648", INT_MIN},
                                         IntCase{"99999999999", INT_MAX}, IntCase{"-99999999999", INT_MIN},
                                         IntCase{"123456789012345678901234567890", INT_MAX}));

TEST(IniFileRead, MatchesSectionAndKeyNamesWithoutCase) {
    // Blanks around the key and the value are trimmed, so " WavFormat = 3 " is found as "3".
    const IniFile ini("[MP3]\nmp3BITRATE=320\n[Wav]\n WavFormat = 3 \n");
    EXPECT_EQ(ini.IntValue("mp3", "Mp3Bitrate", -1), 320);
    EXPECT_EQ(ini.IntValue("wav", "WAVFORMAT", -1), 3);
    EXPECT_EQ(ini.Value("wav", "WavFormat"), "3");
}

TEST(IniFileRead, MissingSectionOrKeyGivesFallback) {
    const IniFile ini("[mp3]\nMp3Bitrate=320\n");
    EXPECT_EQ(ini.IntValue("mp2", "Mp3Bitrate", 128), 128);
    EXPECT_EQ(ini.IntValue("mp3", "Mp3Quality", 7), 7);
    EXPECT_EQ(ini.StringValue("general", "OutputPath", "/music/"), "/music/");
    // A default-constructed IniFile has no sections, so every lookup gives the fallback.
    EXPECT_EQ(IniFile().IntValue("mp3", "Mp3Bitrate", 128), 128);
}

TEST(IniFileRead, PresentButEmptyOrTextValueReadsZero) {
    // The fallback is used only when the key is absent. A key that is present but empty or not a
    // number reads 0.
    const IniFile ini("[mp3]\nMp3Bitrate=\nMp3Quality=high\n");
    EXPECT_EQ(ini.IntValue("mp3", "Mp3Bitrate", 128), 0);
    EXPECT_EQ(ini.IntValue("mp3", "Mp3Quality", 7), 0);
}

TEST(IniFileRead, StringIsTakenAsStoredWithoutQuotesOrBlanksAround) {
    // The line splits at its first '=', so "c=d" stays in the value; outer blanks go, but quotes
    // are kept.
    const IniFile ini("[general]\nOutputPath =  \"/a b/c=d/\"  \n");
    EXPECT_EQ(ini.Value("general", "OutputPath"), "\"/a b/c=d/\"");
}

TEST(IniFileRead, FirstSectionAndFirstKeyWin) {
    // The second [mp3] section is never searched, so its Mp3Quality is treated as absent and the
    // fallback -1 is returned.
    const IniFile ini("[mp3]\nMp3Bitrate=1\nMp3Bitrate=2\n[mp3]\nMp3Bitrate=3\nMp3Quality=4\n");
    EXPECT_EQ(ini.IntValue("mp3", "Mp3Bitrate", 0), 1);
    EXPECT_EQ(ini.IntValue("mp3", "Mp3Quality", -1), -1);
}

TEST(IniFileRead, CommentsAndLinesOutsideSectionsNeverMatch) {
    // Lines before any section, lines starting with ';' or '#', and a key with no '=' are all
    // skipped. An empty section name does not reach the lines before the first header either.
    const IniFile ini("Mp3Bitrate=9\n[mp3]\n;Mp3Bitrate=1\n# Mp3Bitrate=2\nMp3Bitrate\n[other]\nMp3Bitrate=3\n");
    EXPECT_EQ(ini.Value("mp3", "Mp3Bitrate"), std::nullopt);
    EXPECT_EQ(ini.Value("", "Mp3Bitrate"), std::nullopt);
}

TEST(IniFileRead, HandlesCrLfAndByteOrderMark) {
    // The UTF-8 byte order mark before the first header and the CR before each LF are dropped
    // before matching.
    const IniFile ini("\xEF\xBB\xBF[general]\r\nOutputPath=/x/\r\nOutputFormatIndex=3\r\n");
    EXPECT_EQ(ini.Value("general", "OutputPath"), "/x/");
    EXPECT_EQ(ini.IntValue("general", "OutputFormatIndex", 0), 3);
}

struct UpdateCase {
    const char *name;
    const char *before;
    const char *section;
    const char *key;
    const char *value;
    const char *after;
};
void PrintTo(const UpdateCase &c, std::ostream *os) { *os << c.name; }

class IniFileUpdateTest : public testing::TestWithParam<UpdateCase> {};

// The whole text is compared, so any change outside the edited key fails the case.
TEST_P(IniFileUpdateTest, ChangesOnlyWhatTheKeyNeeds) {
    IniFile ini(GetParam().before);
    ini.SetValue(GetParam().section, GetParam().key, GetParam().value);
    EXPECT_EQ(ini.Text(), GetParam().after);
}

// A new key goes after the section's last non-blank line, and a comment counts as such a line, so
// "k=5" lands after "; b next" but before the blank lines. A value is cut at its first line break,
// so it can never open a section of its own. New lines copy the file's CRLF.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileUpdateTest,
    testing::Values(UpdateCase{"EmptyFile", "", "mp3", "Mp3Bitrate", "128", "[mp3]\nMp3Bitrate=128\n"},
                    UpdateCase{"ReplaceKeepsSpellingAndSpacing", "; mine\n[MP3]\n mp3bitrate = 320 \nX=1\n", "mp3",
                               "Mp3Bitrate", "128", "; mine\n[MP3]\n mp3bitrate = 128\nX=1\n"},
                    UpdateCase{"ReplaceFirstOfDuplicates", "[a]\nk=1\nk=2\n", "a", "k", "3", "[a]\nk=3\nk=2\n"},
                    UpdateCase{"ReplaceEmptyValue", "[a]\nk=\n", "a", "k", "5", "[a]\nk=5\n"},
                    UpdateCase{"AddAtEndOfSectionBeforeBlankLines", "[a]\nx=1\n\n; b next\n\n[b]\ny=2\n", "a", "k", "5",
                               "[a]\nx=1\n\n; b next\nk=5\n\n[b]\ny=2\n"},
                    UpdateCase{"AddToEmptySection", "[a]\n\n[b]\n", "A", "k", "5", "[a]\nk=5\n\n[b]\n"},
                    UpdateCase{"AddSectionAfterUnterminatedLastLine", "[a]\nx=1", "b", "k", "5",
                               "[a]\nx=1\n[b]\nk=5\n"},
                    UpdateCase{"NewLinesFollowCrLf", "[a]\r\nx=1\r\n", "b", "k", "5", "[a]\r\nx=1\r\n[b]\r\nk=5\r\n"},
                    UpdateCase{"CommentedKeyIsNotReplaced", "[a]\n;k=1\n", "a", "k", "5", "[a]\n;k=1\nk=5\n"},
                    UpdateCase{"LineBreakInValueIsCut", "", "a", "k", "x\n[evil]\nk=1", "[a]\nk=x\n"}),
    [](const testing::TestParamInfo<UpdateCase> &info) { return std::string(info.param.name); });

TEST(IniFileWrite, WritesTextAndReadsItBack) {
    // The folder listing at the end shows that Write leaves only x.ini behind and no temporary
    // file.
    QTemporaryDir dir;
    const std::string path = dir.filePath("x.ini").toStdString();
    IniFile ini("[a]\r\nk=1\r\n; note\r\n");
    ini.SetValue("b", "k", "2");
    ASSERT_TRUE(ini.Write(path));
    const auto back = IniFile::Read(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Text(), ini.Text());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"x.ini"});
}

TEST(IniFileWrite, FolderThatCannotExistFailsWithoutThrowing) {
    QTemporaryDir dir;
    // A regular file named "plain" means "plain/x.ini" can never be created, so Write must return
    // false instead of throwing.
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(IniFile("[a]\nk=1\n").Write(dir.filePath("plain/x.ini").toStdString()));
}

TEST(IniFileRead, MissingFileIsEmptyDocument) {
    QTemporaryDir dir;
    // A missing file reads as an empty document, not as a failure.
    const auto ini = IniFile::Read(dir.filePath("none.ini").toStdString());
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->Text(), "");
}

}  // namespace
}  // namespace sonvera
