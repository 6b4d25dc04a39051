/*
 * Tests OutputSettings as it is loaded from and saved to its INI file. The tests cover first-run
 * defaults, round trips of every listed field, the exact saved layout, keeping hand-written
 * content, and reading hand-edited values. They also cover path length limits, saves that cannot
 * write, where the file is placed and the process-wide settings record. kIntFields drives both
 * ChangedValues and ExpectSameValues, so a numeric field added to that table is covered by every
 * round trip. JobsAtOnceInEffect is tested on a helper thread whose CPU affinity is narrowed.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sched.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "FileSystemFaults.h"
#include "settings/OutputSettings.h"
#include "settings/SettingsPaths.h"

namespace sonvera {
namespace {

// Gives an empty string when the file cannot be opened, so a missing file compares equal to "".
std::string ReadText(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// Opening a QFile WriteOnly truncates it, so calling this again replaces the whole file. A failed
// ASSERT here returns only from this helper.
void WriteText(const QString &path, const std::string &text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
}

// Every numeric field, so that checks cover all of them.
struct IntField {
    const char *name;
    // A pointer to a member, so one loop can read or write any listed field of any OutputSettings.
    int OutputSettings::*field;
};
const std::vector<IntField> kIntFields = {
    {"OutputFormatIndex", &OutputSettings::OutputFormatIndex},
    {"OutputFileNameIndex", &OutputSettings::OutputFileNameIndex},
    {"RenameOutputFileIndex", &OutputSettings::RenameOutputFileIndex},
    {"Mp3Frequency", &OutputSettings::Mp3Frequency},
    {"Mp3Channels", &OutputSettings::Mp3Channels},
    {"Mp3Bitrate", &OutputSettings::Mp3Bitrate},
    {"Mp3MaxBitrate", &OutputSettings::Mp3MaxBitrate},
    {"Mp3Quality", &OutputSettings::Mp3Quality},
    {"Mp3VbrEnabled", &OutputSettings::Mp3VbrEnabled},
    {"WmaProfileIndex", &OutputSettings::WmaProfileIndex},
    {"WavFrequency", &OutputSettings::WavFrequency},
    {"WavChannels", &OutputSettings::WavChannels},
    {"WavBitsPerSample", &OutputSettings::WavBitsPerSample},
    {"WavFormat", &OutputSettings::WavFormat},
    {"OggFrequency", &OutputSettings::OggFrequency},
    {"OggChannels", &OutputSettings::OggChannels},
    {"OggNormalBitrate", &OutputSettings::OggNormalBitrate},
    {"OggMinBitrate", &OutputSettings::OggMinBitrate},
    {"OggMaxBitrate", &OutputSettings::OggMaxBitrate},
    {"OggQuality", &OutputSettings::OggQuality},
    {"OggVbrEnabled", &OutputSettings::OggVbrEnabled},
    {"OggQualityEnabled", &OutputSettings::OggQualityEnabled},
    {"Mp2Frequency", &OutputSettings::Mp2Frequency},
    {"Mp2Channels", &OutputSettings::Mp2Channels},
    {"Mp2Bitrate", &OutputSettings::Mp2Bitrate},
    {"FlacFrequency", &OutputSettings::FlacFrequency},
    {"FlacChannels", &OutputSettings::FlacChannels},
    {"FlacBitsPerSample", &OutputSettings::FlacBitsPerSample},
    {"FlacCompression", &OutputSettings::FlacCompression},
    {"OpusChannels", &OutputSettings::OpusChannels},
    {"OpusBitrate", &OutputSettings::OpusBitrate},
    {"OpusMode", &OutputSettings::OpusMode},
    {"OpusComplexity", &OutputSettings::OpusComplexity},
    {"M4aFrequency", &OutputSettings::M4aFrequency},
    {"M4aChannels", &OutputSettings::M4aChannels},
    {"M4aBitrate", &OutputSettings::M4aBitrate},
    {"M4aQuality", &OutputSettings::M4aQuality},
    {"M4aQualityEnabled", &OutputSettings::M4aQualityEnabled},
    {"JobsAtOnce", &OutputSettings::JobsAtOnce},
    {"KeepFolderTree", &OutputSettings::KeepFolderTree},
    {"OutputBesideSource", &OutputSettings::OutputBesideSource},
    {"ExistingOutputs", &OutputSettings::ExistingOutputs},
    {"Dither", &OutputSettings::Dither},
    {"WindowWidth", &OutputSettings::WindowWidth},
    {"WindowHeight", &OutputSettings::WindowHeight},
};

void ExpectSameValues(const OutputSettings &actual, const OutputSettings &expected) {
    // Each mismatch is reported with the field's INI name.
    for (const IntField &f : kIntFields) EXPECT_EQ(actual.*f.field, expected.*f.field) << f.name;
    EXPECT_EQ(actual.OutputPath, expected.OutputPath);
    EXPECT_EQ(actual.NamingPattern, expected.NamingPattern);
}

// Distinct, non-default values (one negative) so that a swapped or lost field shows.
OutputSettings ChangedValues() {
    OutputSettings s;
    int value = 1;
    // Fields get 1001, 1002 and so on in table order, so OutputFormatIndex is 1001 and
    // WindowHeight is 1045. No two fields share a value, so a swapped field shows up.
    for (const IntField &f : kIntFields) s.*f.field = 1000 + value++;
    // Mp3Quality would have been 1008; it is overwritten with -3 so the round trip also covers a
    // negative value.
    s.Mp3Quality = -3;
    // A non-ASCII letter, a space and an '=' check that Save and Load keep the path whole, since
    // the INI line splits at its first '='.
    s.OutputPath = "/home/üser/Mus ic/out=put/";
    s.NamingPattern = "{albumartist}/{year} - {album}/{disc}-{track:02} {title} = ü";
    return s;
}

class OutputSettingsFile : public testing::Test {
protected:
    // Every test needs the temporary folder, so a failure to create it stops the test here.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString iniPath() const { return dir.filePath("param.ini"); }
    // A fresh object each time, so nothing from an earlier Save can leak into what is read back.
    OutputSettings Loaded() const {
        OutputSettings s;
        s.SetFilePath(iniPath().toStdString());
        s.Load();
        return s;
    }
    // Takes a copy, so setting the path does not touch the caller's settings.
    void Save(OutputSettings s) const {
        s.SetFilePath(iniPath().toStdString());
        s.Save();
    }

    QTemporaryDir dir;
};

TEST_F(OutputSettingsFile, FirstRunWithoutFileGivesDefaults) {
    const OutputSettings s = Loaded();
    EXPECT_EQ(s.OutputFormatIndex, 0);
    EXPECT_EQ(s.OutputPath, DefaultOutputFolder());
    EXPECT_EQ(s.OutputFileNameIndex, 0);
    EXPECT_EQ(s.RenameOutputFileIndex, 0);
    // A stored 0 means one job per core; JobsAtOnce below checks the count actually used.
    EXPECT_EQ(s.JobsAtOnce, 0) << "one job per core";
    EXPECT_EQ(s.KeepFolderTree, 0) << "outputs go to the output folder itself";
    EXPECT_EQ(s.OutputBesideSource, 0) << "outputs go to the output folder";
    EXPECT_EQ(s.NamingPattern, "{artist}/{album}/{track:02} {title}");
    EXPECT_EQ(ExistingOutputRuleOf(s.ExistingOutputs), ExistingOutputRule::Number);
    EXPECT_EQ(s.Dither, 1) << "shorter words are dithered";
    EXPECT_EQ(s.Mp3Frequency, 44100);
    EXPECT_EQ(s.Mp3Channels, 2);
    EXPECT_EQ(s.Mp3Bitrate, 128);
    EXPECT_EQ(s.Mp3MaxBitrate, 192);
    EXPECT_EQ(s.Mp3Quality, 7);
    EXPECT_EQ(s.Mp3VbrEnabled, 0);
    EXPECT_EQ(s.WmaProfileIndex, 39);
    EXPECT_EQ(s.WavFrequency, 44100);
    EXPECT_EQ(s.WavChannels, 2);
    EXPECT_EQ(s.WavBitsPerSample, 16);
    EXPECT_EQ(s.WavFormat, 0);
    EXPECT_EQ(s.OggFrequency, 44100);
    EXPECT_EQ(s.OggChannels, 2);
    EXPECT_EQ(s.OggNormalBitrate, 128);
    EXPECT_EQ(s.OggMinBitrate, 128);
    EXPECT_EQ(s.OggMaxBitrate, 192);
    EXPECT_EQ(s.OggQuality, 500);
    EXPECT_EQ(s.OggVbrEnabled, 0);
    EXPECT_EQ(s.OggQualityEnabled, 0);
    EXPECT_EQ(s.Mp2Frequency, 44100);
    EXPECT_EQ(s.Mp2Channels, 2);
    EXPECT_EQ(s.Mp2Bitrate, 128);
    // Load only reads, so a first run on a read-only system does not fail.
    EXPECT_FALSE(QFile::exists(iniPath())) << "loading must not create the file";
}

TEST_F(OutputSettingsFile, DefaultOutputFolderIsInTheUsersMusicFolder) {
    const std::string folder = DefaultOutputFolder();
    // The folder must end in a slash, because the test requires the fixed folder name with a
    // trailing '/'.
    EXPECT_TRUE(folder.ends_with("/AUDIO_CONVERTER/")) << folder;
    EXPECT_EQ(folder.find("//"), std::string::npos) << folder;
    EXPECT_TRUE(folder.starts_with(QDir::homePath().toStdString())) << folder;
}

// Saving over an existing file edits it in place, so a second save with changed values must read
// back just as well.
TEST_F(OutputSettingsFile, SaveThenLoadKeepsEveryField) {
    const OutputSettings saved = ChangedValues();
    Save(saved);
    ExpectSameValues(Loaded(), saved);

    // A second save over the existing file reads back just as well.
    OutputSettings again = saved;
    again.Mp3Bitrate = 320;
    again.OutputPath = "/other/";
    Save(again);
    ExpectSameValues(Loaded(), again);
}

// The saved text also holds keys with no kIntFields entry, such as ReplayGain, Normalize*, and the
// [aiff] and [wv] keys. This exact-text check is what covers their written form and the section
// order.
TEST_F(OutputSettingsFile, SavedFileHoldsExactlyItsSectionsInOrder) {
    OutputSettings s = Loaded();
    s.OutputPath = "/music/out/";
    s.Mp3Quality = -1;
    Save(s);
    EXPECT_EQ(ReadText(iniPath()),
              "[general]\nOutputFormatIndex=0\nOutputPath=/music/out/\nOutputFileNameIndex=0\nRenameOutputFileIndex=0\n"
              "JobsAtOnce=0\nKeepFolderTree=0\nOutputBesideSource=0\nNamingPattern={artist}/{album}/{track:02} "
              "{title}\nExistingOutputs=0\nDither=1\nReplayGain=0\n"
              "Normalize=0\nNormalizeLoudness=-18\nNormalizeTruePeak=-1\n"
              "[mp3]\nMp3Frequency=44100\nMp3Channels=2\nMp3Bitrate=128\nMp3MaxBitrate=192\nMp3Quality=-1\n"
              "Mp3VbrEnabled=0\n"
              "[wma]\nWmaProfileIndex=39\n"
              "[wav]\nWavFrequency=44100\nWavChannels=2\nWavBitsPerSample=16\nWavFormat=0\n"
              "[ogg]\nOggFrequency=44100\nOggChannels=2\nOggNormalBitrate=128\nOggMinBitrate=128\nOggMaxBitrate=192\n"
              "OggQuality=500\nOggVbrEnabled=0\nOggQualityEnabled=0\n"
              "[mp2]\nMp2Frequency=44100\nMp2Channels=2\nMp2Bitrate=128\n"
              "[flac]\nFlacFrequency=44100\nFlacChannels=2\nFlacBitsPerSample=16\nFlacCompression=5\n"
              "[opus]\nOpusChannels=2\nOpusBitrate=128\nOpusMode=0\nOpusComplexity=10\n"
              "[m4a]\nM4aFrequency=44100\nM4aChannels=2\nM4aBitrate=128\nM4aQuality=5\nM4aQualityEnabled=0\n"
              "[aiff]\nAiffFrequency=44100\nAiffChannels=2\nAiffBitsPerSample=16\n"
              "[wv]\nWvFrequency=44100\nWvChannels=2\nWvBitsPerSample=16\nWvCompression=1\n"
              "[window]\nWindowWidth=0\nWindowHeight=0\n");
}

TEST_F(OutputSettingsFile, SaveKeepsUnknownKeysSectionsAndComments) {
    // The hand-written file has a comment, an unknown section key, a section and key in other
    // case, an unknown key, blank lines and CRLF endings.
    WriteText(iniPath(),
              "; written by hand\r\n"
              "[window]\r\nLeft=10\r\n\r\n"
              "[MP3]\r\nmp3bitrate = 256\r\nLameTuning=fast\r\n\r\n"
              "[general]\r\n# folder below\r\nOutputPath=/old/\r\n");
    OutputSettings s = Loaded();
    EXPECT_EQ(s.Mp3Bitrate, 256);
    s.Mp3Bitrate = 320;
    s.OutputPath = "/new/";
    Save(s);
    // Existing sections keep their place and spelling, and mp3bitrate is replaced in place without
    // a duplicate Mp3Bitrate. Missing keys of a present section go before its trailing blank line.
    // Sections absent from the file follow at the end in the usual order, and all added lines use
    // CRLF.
    EXPECT_EQ(
        ReadText(iniPath()),
        "; written by hand\r\n"
        "[window]\r\nLeft=10\r\nWindowWidth=0\r\nWindowHeight=0\r\n\r\n"
        "[MP3]\r\nmp3bitrate = 320\r\nLameTuning=fast\r\n"
        "Mp3Frequency=44100\r\nMp3Channels=2\r\nMp3MaxBitrate=192\r\nMp3Quality=7\r\nMp3VbrEnabled=0\r\n\r\n"
        "[general]\r\n# folder below\r\nOutputPath=/new/\r\n"
        "OutputFormatIndex=0\r\nOutputFileNameIndex=0\r\nRenameOutputFileIndex=0\r\nJobsAtOnce=0\r\n"
        "KeepFolderTree=0\r\nOutputBesideSource=0\r\nNamingPattern={artist}/{album}/{track:02} {title}\r\n"
        "ExistingOutputs=0\r\nDither=1\r\nReplayGain=0\r\n"
        "Normalize=0\r\nNormalizeLoudness=-18\r\nNormalizeTruePeak=-1\r\n"
        "[wma]\r\nWmaProfileIndex=39\r\n"
        "[wav]\r\nWavFrequency=44100\r\nWavChannels=2\r\nWavBitsPerSample=16\r\nWavFormat=0\r\n"
        "[ogg]\r\nOggFrequency=44100\r\nOggChannels=2\r\nOggNormalBitrate=128\r\nOggMinBitrate=128\r\n"
        "OggMaxBitrate=192\r\nOggQuality=500\r\nOggVbrEnabled=0\r\nOggQualityEnabled=0\r\n"
        "[mp2]\r\nMp2Frequency=44100\r\nMp2Channels=2\r\nMp2Bitrate=128\r\n"
        "[flac]\r\nFlacFrequency=44100\r\nFlacChannels=2\r\nFlacBitsPerSample=16\r\nFlacCompression=5\r\n"
        "[opus]\r\nOpusChannels=2\r\nOpusBitrate=128\r\nOpusMode=0\r\nOpusComplexity=10\r\n"
        "[m4a]\r\nM4aFrequency=44100\r\nM4aChannels=2\r\nM4aBitrate=128\r\nM4aQuality=5\r\nM4aQualityEnabled=0\r\n"
        "[aiff]\r\nAiffFrequency=44100\r\nAiffChannels=2\r\nAiffBitsPerSample=16\r\n"
        "[wv]\r\nWvFrequency=44100\r\nWvChannels=2\r\nWvBitsPerSample=16\r\nWvCompression=1\r\n");
}

// JobsAtOnceInEffect(stored) on a thread that the scheduler lets use only
// the first `cores` of the cores this process may use; -1 when it has fewer.
int InEffectOnCores(int stored, int cores) {
    // Stays -1 when the requested cores are not available or the affinity cannot be set.
    int used = -1;
    // Affinity is set on a throwaway thread (pid 0 means the calling thread), so the test's own
    // thread keeps all its cores.
    std::thread([&] {
        cpu_set_t allowed;
        // Fewer allowed CPUs than requested leaves the result at -1, which the caller reads as
        // "cannot test".
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < cores) return;
        cpu_set_t chosen;
        CPU_ZERO(&chosen);
        // Takes the lowest-numbered allowed CPUs until `cores` of them are chosen.
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
            if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &chosen), ++taken;
        if (sched_setaffinity(0, sizeof chosen, &chosen) == 0) used = JobsAtOnceInEffect(stored);
    }).join();
    return used;
}

TEST(JobsAtOnce, ACountIsTakenAndZeroOrNoCountIsOnePerCore) {
    // With one core, positive counts are used up to a cap of 64, so 5000 gives 64, while 0 and
    // negative counts give one per core, which is 1.
    const std::pair<int, int> onOneCore[] = {{1, 1}, {3, 3}, {64, 64}, {5000, 64}, {0, 1}, {-2, 1}};
    for (const auto &[stored, used] : onOneCore) EXPECT_EQ(InEffectOnCores(stored, 1), used) << stored;
    // A negative result means two cores could not be chosen, so the per-core rule cannot be seen
    // beyond one.
    if (InEffectOnCores(0, 2) < 0) GTEST_SKIP() << "one core only: the rule for more cannot be seen";
    // With two cores, 0 and -2 give 2 and an explicit 1 stays 1. The cap of 64 does not depend on
    // the core count.
    const std::pair<int, int> onTwoCores[] = {{0, 2}, {-2, 2}, {1, 1}, {5000, 64}};
    for (const auto &[stored, used] : onTwoCores) EXPECT_EQ(InEffectOnCores(stored, 2), used) << stored;
}

struct HandEdit {
    const char *name;
    const char *file;
    // Reads the one field the case checks from the loaded settings.
    std::function<int(const OutputSettings &)> field;
    int expected;
};
void PrintTo(const HandEdit &c, std::ostream *os) { *os << c.name; }

// Combines the temporary-file fixture with a parameter, so each case writes its own param.ini.
class HandEditedFile : public OutputSettingsFile, public testing::WithParamInterface<HandEdit> {};

TEST_P(HandEditedFile, ReadsAsTheProfileRulesSay) {
    WriteText(iniPath(), GetParam().file);
    EXPECT_EQ(GetParam().field(Loaded()), GetParam().expected);
}

// Load does no range checks: 9, 7, -4 and 550 come back as written. A key in the wrong section is
// ignored, so Mp3Bitrate keeps its default 128, and keys not in the file keep their defaults.
INSTANTIATE_TEST_SUITE_P(
    Values, HandEditedFile,
    testing::Values(
        HandEdit{"LettersOnlyReadZero", "[mp3]\nMp3Bitrate=abc\n", [](auto &s) { return s.Mp3Bitrate; }, 0},
        HandEdit{"EmptyValueReadsZero", "[wma]\nWmaProfileIndex=\n", [](auto &s) { return s.WmaProfileIndex; }, 0},
        HandEdit{"OggQuality550Kept", "[ogg]\nOggQuality=550\n", [](auto &s) { return s.OggQuality; }, 550},
        HandEdit{"WavFormatOutOfRangeKept", "[wav]\nWavFormat=7\n", [](auto &s) { return s.WavFormat; }, 7},
        HandEdit{"FormatIndexOutOfRangeKept", "[general]\nOutputFormatIndex=9\n",
                 [](auto &s) { return s.OutputFormatIndex; }, 9},
        HandEdit{"NegativeKept", "[mp3]\nMp3Channels=-4\n", [](auto &s) { return s.Mp3Channels; }, -4},
        HandEdit{"TrailingLettersIgnored", "[mp2]\nMp2Bitrate=192kbps\n", [](auto &s) { return s.Mp2Bitrate; }, 192},
        HandEdit{"NamesIgnoreCase", "[OGG]\noggmaxbitrate=256\n", [](auto &s) { return s.OggMaxBitrate; }, 256},
        HandEdit{"KeyInWrongSectionIgnored", "[mp2]\nMp3Bitrate=320\n", [](auto &s) { return s.Mp3Bitrate; }, 128},
        HandEdit{"OtherKeysKeepDefaults", "[mp3]\nMp3Bitrate=320\n", [](auto &s) { return s.Mp3MaxBitrate; }, 192}),
    [](const testing::TestParamInfo<HandEdit> &info) { return std::string(info.param.name); });

// The rule for outputs whose name a file has: only the three known values choose one.
TEST_F(OutputSettingsFile, ExistingOutputsReadsAsNumberUnlessSkipOrOverwrite) {
    // Only 1 gives Skip and only 2 gives Overwrite. A missing key, 0, other numbers, text (which
    // reads 0) and the key in the wrong section all give Number.
    const std::pair<const char *, ExistingOutputRule> cases[] = {
        {"", ExistingOutputRule::Number},
        {"[general]\nExistingOutputs=0\n", ExistingOutputRule::Number},
        {"[general]\nExistingOutputs=1\n", ExistingOutputRule::Skip},
        {"[general]\nExistingOutputs=2\n", ExistingOutputRule::Overwrite},
        {"[general]\nExistingOutputs=3\n", ExistingOutputRule::Number},
        {"[general]\nExistingOutputs=-1\n", ExistingOutputRule::Number},
        {"[general]\nExistingOutputs=skip\n", ExistingOutputRule::Number},
        {"[mp3]\nExistingOutputs=1\n", ExistingOutputRule::Number},
    };
    for (const auto &[file, rule] : cases) {
        // Each case overwrites the same file, and WriteText truncates it, so no case sees an
        // earlier one.
        WriteText(iniPath(), file);
        EXPECT_EQ(ExistingOutputRuleOf(Loaded().ExistingOutputs), rule) << file;
    }
}

// The limit is 1023 characters. Longer paths are cut, and a path of exactly that length is kept
// whole.
TEST_F(OutputSettingsFile, LongOutputPathIsCutTo1023Characters) {
    const std::string ascii(1500, 'a');
    WriteText(iniPath(), "[general]\nOutputPath=" + ascii + "\n");
    EXPECT_EQ(Loaded().OutputPath, ascii.substr(0, 1023));

    // Characters, not bytes: a multi-byte character is never split.
    std::string wide;
    // Each "é" is two UTF-8 bytes, so 1100 of them are 2200 bytes. Cutting to 1023 characters
    // keeps 2046 bytes and never splits a character.
    for (int i = 0; i < 1100; ++i) wide += "\xC3\xA9";  // é
    WriteText(iniPath(), "[general]\nOutputPath=" + wide + "\n");
    EXPECT_EQ(Loaded().OutputPath, wide.substr(0, 2 * 1023));

    const std::string exact(1023, 'b');
    WriteText(iniPath(), "[general]\nOutputPath=" + exact + "\n");
    EXPECT_EQ(Loaded().OutputPath, exact);
}

TEST_F(OutputSettingsFile, SaveCreatesMissingFolders) {
    OutputSettings s = ChangedValues();
    // Neither config nor config/sonvera exists yet, so Save has to create both before writing.
    const QString nested = dir.filePath("config/sonvera/param.ini");
    s.SetFilePath(nested.toStdString());
    s.Save();
    OutputSettings back;
    back.SetFilePath(nested.toStdString());
    back.Load();
    ExpectSameValues(back, s);
}

// What keeps Save from writing; an unreadable file is not replaced either,
// since its other keys could not be kept.
enum class Blocker { FileInPath, ReadOnlyFolder, ReadOnlyFile, UnreadableFile };

// Prints the enum's number; the suite's name generator below gives readable test names.
void PrintTo(Blocker b, std::ostream *os) { *os << static_cast<int>(b); }

class UnwritableFile : public OutputSettingsFile, public testing::WithParamInterface<Blocker> {};

TEST_P(UnwritableFile, SaveIsSilentAndValuesStay) {
    const Blocker blocker = GetParam();
    const std::string before = "[mp3]\nMp3Bitrate=64\n";
    QString path = iniPath();
    QString folder = dir.path();
    switch (blocker) {
    case Blocker::FileInPath:
        WriteText(dir.filePath("plain"), before);
        path = dir.filePath("plain/param.ini");
        folder = dir.filePath("plain");
        break;
    case Blocker::ReadOnlyFolder:
        WriteText(iniPath(), before);
        // A folder with only read and execute permission lets the file be read but not replaced.
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        break;
    case Blocker::ReadOnlyFile:
        WriteText(iniPath(), before);
        // With the file read-only, Save must not replace it.
        ASSERT_TRUE(QFile::setPermissions(iniPath(), QFile::ReadOwner));
        break;
    case Blocker::UnreadableFile:
        WriteText(iniPath(), before);
        // A write-only file cannot be read, so its other keys could not be kept, and Save leaves
        // it alone.
        ASSERT_TRUE(QFile::setPermissions(iniPath(), QFile::WriteOwner));
        break;
    }

    OutputSettings s = ChangedValues();
    s.SetFilePath(path.toStdString());
    // Copied before the save, to show that a failed Save leaves the in-memory values untouched.
    const OutputSettings expected = s;
    // Permissions bind the superuser too while the save runs.
    const std::string skipped = test::runWithPermissionsApplied([&] { EXPECT_NO_THROW(s.Save()); });

    // Permissions are restored before any skip or check, so ReadText can read the file and
    // QTemporaryDir can remove the folder.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::WriteOwner);
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    ExpectSameValues(s, expected);
    // With FileInPath there is no param.ini in the folder to compare. In every other case the file
    // must be unchanged and the listing, hidden files included, must hold nothing else.
    if (blocker != Blocker::FileInPath) {
        EXPECT_EQ(ReadText(iniPath()), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"param.ini"})
            << "no temporary file is left behind";
    }
}

INSTANTIATE_TEST_SUITE_P(Blockers, UnwritableFile,
                         testing::Values(Blocker::FileInPath, Blocker::ReadOnlyFolder, Blocker::ReadOnlyFile,
                                         Blocker::UnreadableFile),
                         [](const testing::TestParamInfo<Blocker> &info) {
                             switch (info.param) {
                             case Blocker::FileInPath: return std::string("FileInPath");
                             case Blocker::ReadOnlyFolder: return std::string("ReadOnlyFolder");
                             case Blocker::ReadOnlyFile: return std::string("ReadOnlyFile");
                             case Blocker::UnreadableFile: return std::string("UnreadableFile");
                             }
                             // Reached only for a value outside the four named blockers.
                             return std::string();
                         });

class SettingsFileLocation : public ::testing::Test {
protected:
    std::string userConfigFile() const {
        return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString() + "/param.ini";
    }

    // QCoreApplication keeps a reference to argc and the argv pointers, so these members are
    // declared before app and live as long as it does.
    int argc = 1;
    char name[15] = "settings_tests";
    char *argv[2] = {name, nullptr};
    // An application object is created so QStandardPaths can build the per-application config
    // location that userConfigFile expects.
    QCoreApplication app{argc, argv};
    QTemporaryDir dir;
};

// A writable folder gets param.ini beside the program. A path through a regular file, or a folder
// that does not exist, sends the file to the user's config folder.
TEST_F(SettingsFileLocation, BesideTheProgramOnlyWhenItsFolderIsWritable) {
    const std::string writable = dir.path().toStdString() + "/";
    EXPECT_EQ(SettingsFilePathFor(writable), writable + "param.ini");

    WriteText(dir.filePath("plain"), "");
    EXPECT_EQ(SettingsFilePathFor(writable + "plain/"), userConfigFile());
    EXPECT_EQ(SettingsFilePathFor(writable + "missing/"), userConfigFile());

    // The test program's own folder, a build folder, is writable.
    const std::string programFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    // A default-constructed OutputSettings picks its path the same way SettingsFilePathFor does
    // for the program's folder.
    EXPECT_EQ(OutputSettings().FilePath(), programFolder + "/param.ini");
    OutputSettings explicitPath;
    explicitPath.SetFilePath("/elsewhere/param.ini");
    EXPECT_EQ(explicitPath.FilePath(), "/elsewhere/param.ini");
}

TEST_F(SettingsFileLocation, AnInstalledCopyUsesTheUsersFolderEvenWhereItMayWrite) {
    const std::string writable = dir.path().toStdString() + "/";
    // The section and key names in app.ini match without case, so "[MAIN]" with "installed=1"
    // marks an installed copy. Installed=0 keeps the file beside the program.
    WriteText(dir.filePath("app.ini"), "[main]\nAppVer=1.0\nInstalled=0\n");
    EXPECT_EQ(SettingsFilePathFor(writable), writable + "param.ini");
    WriteText(dir.filePath("app.ini"), "[MAIN]\nAppVer=1.0\ninstalled=1\n");
    EXPECT_EQ(SettingsFilePathFor(writable), userConfigFile());
}

TEST_F(SettingsFileLocation, AReadOnlyProgramFolderSendsTheFileToTheUsersFolder) {
    const QString installed = dir.filePath("installed");
    ASSERT_TRUE(QDir().mkdir(installed));
    // The folder exists but cannot be written, so the settings file must go to the user's folder.
    ASSERT_TRUE(QFile::setPermissions(installed, QFile::ReadOwner | QFile::ExeOwner));
    std::string chosen;
    const std::string skipped =
        test::runWithPermissionsApplied([&] { chosen = SettingsFilePathFor(installed.toStdString() + "/"); });
    // Write permission is restored before any skip or check, so the temporary folder can be
    // removed.
    QFile::setPermissions(installed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    EXPECT_EQ(chosen, userConfigFile());
}

TEST_F(SettingsFileLocation, OneRecordForTheProcess) {
    // The old value is put back before the check, so a failure cannot leave 321 in the
    // process-wide record for other tests.
    const int before = settings().Mp3Bitrate;
    settings().Mp3Bitrate = 321;
    int seen = 0;
    // A second thread reads through settings(), so both threads must reach the same object.
    std::thread([&] { seen = settings().Mp3Bitrate; }).join();
    settings().Mp3Bitrate = before;
    EXPECT_EQ(seen, 321) << "another thread sees the same settings";
}

}  // namespace
}  // namespace sonvera
