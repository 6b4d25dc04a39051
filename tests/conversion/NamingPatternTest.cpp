/*
 * Tests naming outputs from a pattern of {field} placeholders filled from a job's tags.
 * patternSettings turns pattern naming on, taggedJob supplies one fixed set of tags that each case
 * changes, and BuildOutputPath places the result below "/out/". NamingPatternProblem decides which
 * patterns are refused and why. Further tests place pattern folders below the kept tree or the
 * source's folder, and use OutputReservations, which numbers clashing names against what it has
 * already reserved and what exists on disk.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "conversion/NamingPattern.h"
#include "conversion/OutputNaming.h"

namespace sonvera {
namespace {

namespace fs = std::filesystem;

// Index 1 with the pattern rule turns pattern naming on; index 0 names the output by its source,
// as the folder test below shows.
OutputSettings patternSettings(const std::string &pattern) {
    OutputSettings s;
    s.OutputFileNameIndex = 1;
    s.RenameOutputFileIndex = kPatternRenameRule;
    s.NamingPattern = pattern;
    return s;
}

// A job of full tags; each case changes what it needs.
EngineJob taggedJob() {
    // The source's path supplies {source} and the folder used when outputs go beside the source.
    EngineJob job;
    job.sourcePath = "/music/in/src.flac";
    job.tags.title = "Song";
    job.tags.artist = "Band";
    job.tags.album = "Album";
    job.tags.comments = "Note";
    job.tags.year = 1999;
    // A genre number, shown as "Rock" in the cases below.
    job.tags.genre = 17;
    job.tags.track = 3;
    // Carried fields keep every value: COMPOSER's two become "Smith, Jones", and DISCNUMBER "2/3"
    // supplies both {disc} and {disctotal} unless the job has a DISCTOTAL of its own.
    job.tags.otherFields = {{"ALBUMARTIST", {"Various"}},
                            {"DISCNUMBER", {"2/3"}},
                            {"COMPOSER", {"Smith", "Jones"}},
                            {"MUSICBRAINZ_ALBUMID", {"abc-123"}}};
    return job;
}

// Applies one change to a fresh full job, so no case sees another's edits.
template <typename Change>
EngineJob taggedJob(Change change) {
    EngineJob job = taggedJob();
    change(job);
    return job;
}

// Builds the long values for the length cases.
std::string repeated(const std::string &text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// Where an output is named below "/out/", as a path relative to it.
TEST(NamingPattern, NamesAndFoldersFromThePattern) {
    struct Case {
        const char *what;
        std::string pattern;
        EngineJob job;
        std::string expected;
    };
    // A full job lacking one carried field.
    const auto without = [](const std::string &field) {
        return taggedJob([&](EngineJob &job) { job.tags.otherFields.erase(field); });
    };
    // The long cases cut at a character boundary: 200 two-byte characters (400 bytes) keep 127 of
    // them, 254 bytes, while 400 bytes of "ab" keep 245 before the extension.
    const Case cases[] = {
        {"the default", kDefaultNamingPattern, taggedJob(), "Band/Album/03 Song.ogg"},
        {"the seven fields", "{title} {artist} {album} {comment} {year} {genre} {track}", taggedJob(),
         "Song Band Album Note 1999 Rock 3.ogg"},
        {"names in any case", "{Title}-{ARTIST}", taggedJob(), "Song-Band.ogg"},
        {"the source's name", "{artist}/{source}", taggedJob(), "Band/src.ogg"},
        // Carried fields by their lower-case names.
        {"album artist", "{albumartist}/{title}", taggedJob(), "Various/Song.ogg"},
        {"several values", "{composer} - {title}", taggedJob(), "Smith, Jones - Song.ogg"},
        {"a field with '_'", "{musicbrainz_albumid}", taggedJob(), "abc-123.ogg"},
        {"disc and its total from DISCNUMBER", "{disc} of {disctotal}", taggedJob(), "2 of 3.ogg"},
        {"a total of its own wins", "{disc} of {disctotal}",
         taggedJob([](EngineJob &job) { job.tags.otherFields["DISCTOTAL"] = {"4"}; }), "2 of 4.ogg"},
        // Padding.
        {"padding", "{track:03}", taggedJob(), "003.ogg"},
        {"padding the disc", "{disc:02}-{track:02}", taggedJob(), "02-03.ogg"},
        {"a number longer than the width", "{track:01}", taggedJob([](EngineJob &job) { job.tags.track = 12; }),
         "12.ogg"},
        {"text is never padded", "{albumartist:02}", taggedJob(), "Various.ogg"},
        // Empty fields leave no separator and no folder.
        {"no year", "{albumartist}/{year} - {album}/{disc}-{track:02} {title}",
         taggedJob([](EngineJob &job) { job.tags.year = 0; }), "Various/Album/2-03 Song.ogg"},
        {"no year, no disc", "{albumartist}/{year} - {album}/{disc}-{track:02} {title}", taggedJob([](EngineJob &job) {
             // A year of 0 counts as empty.
             job.tags.year = 0;
             // Without DISCNUMBER, {disc} is empty and takes its "-" with it: "2-03 Song" becomes
             // "03 Song".
             job.tags.otherFields.erase("DISCNUMBER");
         }),
         "Various/Album/03 Song.ogg"},
        {"an empty field between two", "{artist} - {year} - {album}",
         taggedJob([](EngineJob &job) { job.tags.year = 0; }), "Band - Album.ogg"},
        {"an empty field last", "{title} ({year})", taggedJob([](EngineJob &job) { job.tags.year = 0; }), "Song.ogg"},
        {"text before an empty field", "Disc {disc}/{title}", without("DISCNUMBER"), "Song.ogg"},
        {"an empty folder", "{albumartist}/{album}/{title}", without("ALBUMARTIST"), "Album/Song.ogg"},
        {"every folder empty", "{conductor}/{label}/{title}", taggedJob(), "Song.ogg"},
        {"an empty name is the source's", "{artist}/{conductor}", taggedJob(), "Band/src.ogg"},
        {"no genre", "{genre}{title}", taggedJob([](EngineJob &job) { job.tags.genre = -1; }), "Song.ogg"},
        {"a folder of text alone", "Music/{title}", taggedJob(), "Music/Song.ogg"},
        {"repeated slashes", "{artist}//{title}", taggedJob(), "Band/Song.ogg"},
        // Values are cleaned as names from tags are.
        {"a slash in a value", "{artist}/{title}", taggedJob([](EngineJob &job) { job.tags.artist = "AC/DC"; }),
         "AC_DC/Song.ogg"},
        {"characters names cannot hold", "{title}", taggedJob([](EngineJob &job) { job.tags.title = "a:b*c?\"<>|\\"; }),
         "a_b_c______.ogg"},
        {"control characters", "{title}", taggedJob([](EngineJob &job) { job.tags.title = "a\nb\x1b[1m"; }),
         "a_b_[1m.ogg"},
        {"a leading dot", "{artist}/{title}", taggedJob([](EngineJob &job) { job.tags.artist = ".hidden"; }),
         "_hidden/Song.ogg"},
        {"spaces around", "{artist}/{title}", taggedJob([](EngineJob &job) { job.tags.artist = "  Band "; }),
         "Band/Song.ogg"},
        {"text in the pattern is cleaned too", "{artist}: {title}?", taggedJob(), "Band_ Song_.ogg"},
        // Nothing leaves the output folder.
        {"a value of ..", "{artist}/{album}/{title}", taggedJob([](EngineJob &job) { job.tags.artist = ".."; }),
         "_./Album/Song.ogg"},
        {"a value stepping up", "{artist}/{title}", taggedJob([](EngineJob &job) { job.tags.artist = "../../etc"; }),
         "_._.._etc/Song.ogg"},
        {"a value from the root", "{artist}/{title}", taggedJob([](EngineJob &job) { job.tags.artist = "/etc"; }),
         "_etc/Song.ogg"},
        {"a value of .", "{album}/{title}", taggedJob([](EngineJob &job) { job.tags.album = "."; }), "_/Song.ogg"},
        {"a refused pattern names by the source", "../{title}", taggedJob(), "src.ogg"},
        {"an absolute pattern too", "/etc/{title}", taggedJob(), "src.ogg"},
        // The length limit, per part, at a character boundary.
        {"a long folder", "{artist}/{title}",
         taggedJob([](EngineJob &job) { job.tags.artist = repeated("\xC3\xA9", 200); }),
         repeated("\xC3\xA9", 127) + "/Song.ogg"},
        {"a long name", "{title}", taggedJob([](EngineJob &job) { job.tags.title = repeated("ab", 200); }),
         repeated("ab", 122) + "a.ogg"},
    };
    for (const Case &c : cases) {
        // Among these cases only the patterns starting with ".." or "/" are refused, and those
        // name the output by its source alone, as "src.ogg".
        const bool refused = c.pattern.starts_with("..") || c.pattern.starts_with("/");
        EXPECT_EQ(NamingPatternProblem(c.pattern).has_value(), refused) << c.what;
        EXPECT_EQ(BuildOutputPath(c.job, "/out/", patternSettings(c.pattern), OutputFormat::Ogg), "/out/" + c.expected)
            << c.what << ": " << c.pattern;
    }
}

TEST(NamingPattern, PatternsThatCannotNameOutputsAreRefusedWithTheReason) {
    const std::pair<const char *, const char *> refused[] = {
        {"", "empty"},
        {"{title", "not closed"},
        {"{artist}/{title", "not closed"},
        {"{a{title}}", "not closed"},
        {"title}", "without its '{'"},
        {"{}", "without a name"},
        {"{:02}", "without a name"},
        {"{track:2}", "unknown format \":2\""},
        {"{track:00}", "unknown format"},
        {"{track:x}", "unknown format"},
        {"{track:02d}", "unknown format"},
        {"{track:}", "unknown format"},
        {"{album artist}", "letters, digits and '_'"},
        {"{../x}", "letters, digits and '_'"},
        {"/music/{title}", "starts with '/'"},
        {"../{title}", "\"..\""},
        {"{artist}/../../{title}", "\"..\""},
        {"./{title}", "\".\""},
        {"{artist}/", "ends with '/'"},
    };
    // Each listed reason need only appear somewhere in the message; it is not the whole message.
    for (const auto &[pattern, reason] : refused) {
        const std::optional<std::string> problem = NamingPatternProblem(pattern);
        ASSERT_TRUE(problem.has_value()) << pattern;
        EXPECT_NE(problem->find(reason), std::string::npos) << pattern << ": " << *problem;
    }
    // Only a whole ".." or "." segment is refused: "...{title}" and "a..b" pass, as do a width of
    // 010 and a pattern with no fields.
    for (const char *accepted : {"{title}", kDefaultNamingPattern, "Music/{track:010} {title}", "{x_1}", "...{title}",
                                 "a..b/{title}", "no fields at all"})
        EXPECT_EQ(NamingPatternProblem(accepted), std::nullopt) << accepted;
}

// The kept tree and the source's folder lie above the pattern's folders.
TEST(NamingPattern, PatternFoldersGoBelowTheKeptTreeOrTheSourcesFolder) {
    EngineJob job = taggedJob();
    // The kept tree takes effect only once KeepFolderTree is set.
    job.relativeFolder = "Lib/Sub";
    OutputSettings s = patternSettings("{artist}/{title}");
    EXPECT_EQ(BuildOutputPath(job, "/out/", s, OutputFormat::Mp3), "/out/Band/Song.mp3");
    s.KeepFolderTree = 1;
    EXPECT_EQ(BuildOutputPath(job, "/out/", s, OutputFormat::Mp3), "/out/Lib/Sub/Band/Song.mp3");
    // Beside the source, the source's folder replaces both "/out/" and the kept tree.
    s.OutputBesideSource = 1;
    EXPECT_EQ(BuildOutputPath(job, "/out/", s, OutputFormat::Mp3), "/music/in/Band/Song.mp3");
    // Index 0 drops the pattern: the output takes the source's name.
    s.OutputFileNameIndex = 0;
    EXPECT_EQ(BuildOutputPath(job, "/out/", s, OutputFormat::Mp3), "/music/in/src.mp3");
    // With the beside-source setting on, the folder is the source's directory.
    EXPECT_EQ(OutputFolderFor(job, "/out/", s), "/music/in/");
}

// Numbering applies to the whole path the pattern gives.
TEST(NamingPattern, SameNamesAreNumberedInTheirFolder) {
    // A real folder is needed, since reservations also avoid files that already exist on disk.
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    const OutputSettings s = patternSettings("{artist}/{title}");
    OutputReservations names;
    const EngineJob other = taggedJob([](EngineJob &job) { job.tags.artist = "Other"; });
    EXPECT_EQ(names.Reserve(taggedJob(), folder, s, OutputFormat::Mp3), folder + "Band/Song.mp3");
    // The same names again: the reservations remember the first, so this one gets _1.
    EXPECT_EQ(names.Reserve(taggedJob(), folder, s, OutputFormat::Mp3), folder + "Band/Song_1.mp3");
    // Another folder, so there is no clash and no number.
    EXPECT_EQ(names.Reserve(other, folder, s, OutputFormat::Mp3), folder + "Other/Song.mp3");
    fs::create_directories(folder + "Other");
    std::ofstream(folder + "Other/Song_1.mp3") << "x";
    std::ofstream(folder + "Other/Song.mp3") << "x";
    // A fresh object remembers nothing, but Song.mp3 and Song_1.mp3 exist in Other, so the next
    // free number is 2.
    OutputReservations later;
    EXPECT_EQ(later.Reserve(other, folder, s, OutputFormat::Mp3), folder + "Other/Song_2.mp3");
}

// Beside its source, an output of the source's own format and name never
// takes the source's place, whatever the rule for existing files says.
TEST(NamingPattern, BesideTheSourceTheSourceIsNeverTheOutput) {
    QTemporaryDir dir;
    const std::string source = dir.path().toStdString() + "/x.wav";
    std::ofstream(source) << "source";
    OutputSettings beside;
    beside.OutputBesideSource = 1;
    EngineJob job;
    job.sourcePath = source;
    for (const ExistingOutputRule rule : {ExistingOutputRule::Number, ExistingOutputRule::Overwrite}) {
        // The listed source counts as taken, so a WAV output of x.wav cannot be x.wav itself.
        OutputReservations names({source});
        // Both rules give x_1.wav, to be created, Overwrite included, so the source is never
        // written over.
        const ReservedOutput output = names.Reserve(job, "/unused/", beside, OutputFormat::Wav, rule);
        EXPECT_EQ(output.path, dir.path().toStdString() + "/x_1.wav") << static_cast<int>(rule);
        EXPECT_EQ(output.use, ReservedOutput::Use::Create) << static_cast<int>(rule);
    }
    OutputReservations names({source});
    // An MP3 output does not clash with x.wav, so it keeps the name x.
    EXPECT_EQ(names.Reserve(job, "/unused/", beside, OutputFormat::Mp3), dir.path().toStdString() + "/x.mp3");
}

}  // namespace
}  // namespace sonvera
