/*
 * Checks how a conversion job's output path is worked out. OutputBaseName takes the stem from the
 * source file, or from the title and artist tags when renaming is on. OutputExtension maps a
 * format to its suffix, and OutputFolderFor places the job in the output folder or in a kept
 * subfolder below it. BuildOutputPath and OutputReservations::Reserve combine these and number
 * past every name already taken on disk or handed out earlier in the run. Tests that touch the
 * disk work in their own temporary folder, so each expected number follows from the files made
 * just before the call.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "conversion/FolderHelpers.h"
#include "conversion/OutputNaming.h"

namespace sonvera {
namespace {

namespace fs = std::filesystem;

// Only the source path and the two tags are set; the empty defaults let a case show what naming
// does when a tag is missing.
EngineJob jobFor(const std::string &path, const std::string &title = "", const std::string &artist = "") {
    EngineJob job;
    job.sourcePath = path;
    job.tags.title = title;
    job.tags.artist = artist;
    return job;
}

// Setting OutputFileNameIndex to 1 turns renaming on, and RenameOutputFileIndex picks the tag
// pattern; the default format index is one for which renaming applies, as the "src" case below
// shows by contrast.
OutputSettings renameWith(int rule) {
    OutputSettings s;
    s.OutputFileNameIndex = 1;
    s.RenameOutputFileIndex = rule;
    return s;
}

TEST(OutputNaming, BaseNameFromTheSourceFile) {
    // Default settings leave renaming off, so the title given to jobFor is ignored and only the
    // source file name counts.
    const OutputSettings keep;
    // Only a dot in the file name itself can start the extension, and a leading dot stays in the
    // stem; a name with no dot, such as "noext", gives an empty stem even when its folder has a
    // dot.
    const std::pair<const char *, const char *> cases[] = {
        {"/music/a.mp3", "a"},
        {"/music/a.b.mp3", "a.b"},
        {"/music/live.at.home.wav", "live.at.home"},
        {"/music/noext", ""},
        {"/dir.v2/noext", ""},
        {"relative.ogg", "relative"},
        {"/music/.hidden.mp3", ".hidden"},
    };
    // The path is streamed into the failure text so a failing row names its input.
    for (const auto &[path, base] : cases) EXPECT_EQ(OutputBaseName(jobFor(path, "Title"), keep), base) << path;
}

TEST(OutputNaming, BaseNameFromTheTags) {
    struct Case {
        int rule;
        const char *title, *artist, *base;
    };
    const Case cases[] = {
        {0, "Song", "Band", "Song"},
        {1, "Song", "Band", "Song(Band)"},
        {2, "Song", "Band", "Song - Band"},
        {3, "Song", "Band", "Band - Song"},
        {1, "Song", "", "Song()"},
        {3, "Song", "", " - Song"},
        {5, "Song", "Band", ""},
        {-1, "Song", "Band", ""},
        {0, "a/b:c*d?e\"f<g>h|i\\j", "", "a_b_c_d_e_f_g_h_i_j"},
        // Never a hidden file, and no control character.
        {2, "../..", "x/y", "_._.. - x_y"},
        {0, ".my.sonvera-part-1-2", "", "_my.sonvera-part-1-2"},
        {3, "Song", ".Band", "_Band - Song"},
        {0, "line\nbreak\ttab\x1b[31mred\x7f", "", "line_break_tab_[31mred_"},
        {0, "caf\xc3\xa9 .dots.", "", "caf\xc3\xa9 .dots."},
    };
    // Every row uses the same source, so a result of "src" would show that the tags were ignored.
    for (const Case &c : cases)
        EXPECT_EQ(OutputBaseName(jobFor("/m/src.mp3", c.title, c.artist), renameWith(c.rule)), c.base)
            << c.rule << " " << c.title;

    OutputSettings noFormat = renameWith(0);
    // An index equal to kOutputFormatCount lies past the last format, so the stem falls back to
    // "src" although a title is set.
    noFormat.OutputFormatIndex = kOutputFormatCount;  // renaming applies only to a format
    EXPECT_EQ(OutputBaseName(jobFor("/m/src.mp3", "Song"), noFormat), "src");
}

TEST(OutputNaming, ExtensionFollowsTheFormat) {
    // One row per OutputFormat value; each extension carries its leading dot.
    const std::pair<OutputFormat, const char *> cases[] = {
        {OutputFormat::Mp3, ".mp3"},   {OutputFormat::Wma, ".wma"}, {OutputFormat::Wav, ".wav"},
        {OutputFormat::Ogg, ".ogg"},   {OutputFormat::Mp2, ".mp2"}, {OutputFormat::Flac, ".flac"},
        {OutputFormat::Opus, ".opus"}, {OutputFormat::M4a, ".m4a"},
    };
    for (const auto &[format, ext] : cases) EXPECT_EQ(OutputExtension(format), ext) << ext;
}

TEST(OutputNaming, NumbersPastTakenNamesAndNeverReplacesTheSource) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    const OutputSettings keep;
    // Each touched name is a regular file holding one byte, which is enough for it to count as
    // taken.
    auto touch = [&](const std::string &name) { std::ofstream(folder + name) << "x"; };

    // In an empty folder the un-numbered name is free.
    EXPECT_EQ(BuildOutputPath(jobFor("/in/a.wav"), folder, keep, OutputFormat::Mp3), folder + "a.mp3");
    touch("a_1.mp3");
    EXPECT_EQ(BuildOutputPath(jobFor("/in/a.wav"), folder, keep, OutputFormat::Mp3), folder + "a.mp3")
        << "a_1 alone takes no turn";
    touch("a.mp3");
    touch("a_2.mp3");
    // With a.mp3, a_1.mp3 and a_2.mp3 all present, the search stops at the first free number, 3.
    EXPECT_EQ(BuildOutputPath(jobFor("/in/a.wav"), folder, keep, OutputFormat::Mp3), folder + "a_3.mp3");
    fs::remove(folder + "a_1.mp3");
    // Once a_1.mp3 is removed, the search from 1 finds it free again, so gaps are reused rather
    // than counted past the highest number.
    EXPECT_EQ(BuildOutputPath(jobFor("/in/a.wav"), folder, keep, OutputFormat::Mp3), folder + "a_1.mp3")
        << "lowest free number";

    // The output folder is the source's folder: the source itself is taken.
    touch("song.mp3");
    EXPECT_EQ(BuildOutputPath(jobFor(folder + "song.mp3"), folder, keep, OutputFormat::Mp3), folder + "song_1.mp3");
    // A folder of that name counts as taken too.
    fs::create_directory(folder + "b.ogg");
    EXPECT_EQ(BuildOutputPath(jobFor("/in/b.mp3"), folder, keep, OutputFormat::Ogg), folder + "b_1.ogg");
    // No base name: the extension alone, then numbered.
    EXPECT_EQ(BuildOutputPath(jobFor("/in/noext"), folder, keep, OutputFormat::Wav), folder + ".wav");
    // A hidden source's name that a temporary could have is passed over, as if taken.
    EXPECT_EQ(BuildOutputPath(jobFor("/in/.x.sonvera-part-12-3.wav"), folder, keep, OutputFormat::Mp3),
              folder + ".x.sonvera-part-12-3_1.mp3");
    // This stem has a word instead of two numbers after the marker, so it does not match a
    // temporary's name and keeps its plain name, unlike the case above.
    EXPECT_EQ(BuildOutputPath(jobFor("/in/.x.sonvera-part-song.wav"), folder, keep, OutputFormat::Mp3),
              folder + ".x.sonvera-part-song.mp3");
}

TEST(OutputNaming, ReservedNamesArePassedOverForTheWholeRun) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    const OutputSettings keep;
    // Every name Reserve hands out stays taken for the object's lifetime, although Reserve creates
    // no file.
    OutputReservations names;

    // Jobs running at once never get one name, and nothing is created meanwhile.
    EXPECT_EQ(names.Reserve(jobFor("/in/a.wav"), folder, keep, OutputFormat::Mp3), folder + "a.mp3");
    // A different source folder does not matter: the same stem and format collide with the
    // reservation of a.mp3.
    EXPECT_EQ(names.Reserve(jobFor("/x/a.mp3"), folder, keep, OutputFormat::Mp3), folder + "a_1.mp3");
    EXPECT_TRUE(fs::is_empty(folder));
    // A file counts as much as a reservation.
    std::ofstream(folder + "a_2.mp3") << "x";
    // a.mp3 and a_1.mp3 are reserved and a_2.mp3 exists on disk, so the first free number is 3.
    EXPECT_EQ(names.Reserve(jobFor("/in/a.wav"), folder, keep, OutputFormat::Mp3), folder + "a_3.mp3");
    // Whatever came of the jobs, their names stay taken.
    fs::remove(folder + "a_2.mp3");
    // a_2.mp3 was never reserved, so removing the file frees it; the next call then finds a
    // through a_3 taken and gives a_4.
    EXPECT_EQ(names.Reserve(jobFor("/in/a.wav"), folder, keep, OutputFormat::Mp3), folder + "a_2.mp3");
    EXPECT_EQ(names.Reserve(jobFor("/in/a.wav"), folder, keep, OutputFormat::Mp3), folder + "a_4.mp3");

    // A dangling link is taken, and its target is never created.
    fs::create_symlink(folder + "elsewhere.ogg", folder + "b.ogg");
    // The link b.ogg points nowhere, yet its name is taken; checking it must not follow the link
    // and create the target, which the next line confirms.
    EXPECT_EQ(names.Reserve(jobFor("/in/b.mp3"), folder, keep, OutputFormat::Ogg), folder + "b_1.ogg");
    EXPECT_FALSE(fs::exists(folder + "elsewhere.ogg"));
}

TEST(OutputNaming, TagsCannotLeaveTheOutputFolderOrExceedANameLength) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/out/";
    const std::string path =
        BuildOutputPath(jobFor("/in/a.mp3", "../../etc/passwd: x"), folder, renameWith(0), OutputFormat::Mp3);
    // The parent of the returned path is exactly the output folder, so the slashes and dots in the
    // title were replaced rather than followed.
    EXPECT_EQ(fs::path(path).parent_path().string() + "/", folder);

    std::string longTitle;
    // Each "é" is two bytes in UTF-8, so the stem is 400 bytes, past the 255-byte limit on one
    // file name.
    for (int i = 0; i < 200; ++i) longTitle += "é";  // 400 bytes
    const std::string longPath =
        BuildOutputPath(jobFor("/in/a.mp3", longTitle), folder, renameWith(0), OutputFormat::Mp3);
    const std::string name = fs::path(longPath).filename().string();
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name.substr(name.size() - 4), ".mp3");
    // Since every character here is two bytes, an odd stem length would mean the cut fell inside a
    // character; a 248-byte stem passes, a 249-byte one would not.
    EXPECT_EQ((name.size() - 4) % 2, 0u) << "cut at a character boundary, between two-byte characters";
}

// Kept folders go below the output folder and never out of it.
TEST(OutputNaming, KeptFoldersStayBelowTheOutputFolder) {
    OutputSettings keepTree;
    keepTree.KeepFolderTree = 1;
    // flat keeps the defaults, under which relativeFolder is ignored entirely.
    const OutputSettings flat;
    struct Case {
        const char *relative;
        const char *folder;
    };
    // Repeated slashes and "." segments are dropped. A relative folder with any ".." segment or a
    // leading slash is dropped as a whole, so "Artist/../../etc" gives "/out/" and not
    // "/out/etc/". ".." inside a longer segment name is an ordinary name.
    const Case cases[] = {
        {"", "/out/"},
        {"Artist/Album", "/out/Artist/Album/"},
        {"Artist//Album/./", "/out/Artist/Album/"},
        {"..", "/out/"},
        {"Artist/../../etc", "/out/"},
        {"/etc", "/out/"},
        {"..hidden/a..b", "/out/..hidden/a..b/"},
    };
    for (const Case &c : cases) {
        EngineJob job = jobFor("/in/a.wav");
        job.relativeFolder = c.relative;
        EXPECT_EQ(OutputFolderFor(job, "/out/", keepTree), c.folder) << c.relative;
        EXPECT_EQ(OutputFolderFor(job, "/out/", flat), "/out/") << c.relative;
    }
    EngineJob job = jobFor("/in/a.wav");
    job.relativeFolder = "Artist";
    // An output folder given without a trailing slash still gets one before the subfolder is
    // added.
    EXPECT_EQ(OutputFolderFor(job, "/out", keepTree), "/out/Artist/") << "a folder of its own, not a longer name";
    // BuildOutputPath makes the same folder choice before naming the file.
    EXPECT_EQ(BuildOutputPath(job, "/out/", keepTree, OutputFormat::Ogg), "/out/Artist/a.ogg");
}

// Numbering counts the names of the job's own folder only.
TEST(OutputNaming, KeptFoldersAreNumberedEachOnItsOwn) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    OutputSettings keepTree;
    keepTree.KeepFolderTree = 1;
    // One reservation set is shared by jobs in different subfolders, and names collide only within
    // the same folder.
    OutputReservations names;
    const auto in = [](const std::string &relative, const std::string &path) {
        EngineJob job = jobFor(path);
        job.relativeFolder = relative;
        return job;
    };
    // Row by row: Intro.mp3 gives Intro.wav in A/One; Intro.wav in the same folder then needs _1;
    // B/Two is a separate folder, so its Intro.wav is free; the empty relative folder and the job
    // with no relative folder both land in the top folder, so the second of them gets Intro_1.wav.
    const std::pair<EngineJob, std::string> cases[] = {
        {in("A/One", "/lib/A/One/Intro.mp3"), "A/One/Intro.wav"},
        {in("A/One", "/lib/A/One/Intro.wav"), "A/One/Intro_1.wav"},
        {in("B/Two", "/lib/B/Two/Intro.wav"), "B/Two/Intro.wav"},
        {in("", "/lib/Intro.wav"), "Intro.wav"},
        {jobFor("/single/Intro.wav"), "Intro_1.wav"},
    };
    for (const auto &[job, expected] : cases)
        EXPECT_EQ(names.Reserve(job, folder, keepTree, OutputFormat::Wav), folder + expected) << job.sourcePath;
    // Reserve only computes paths in subfolders and never makes them.
    EXPECT_TRUE(fs::is_empty(folder)) << "naming creates no folder";
}

// What the jobs of a run are given when a file has an output's name: the
// rule decides for the un-numbered name alone, and only while no job of the
// run has been given it. Each job's output appears before the next job is
// named, the order in which a wrong choice would show.
TEST(OutputNaming, AnExistingFileIsNumberedPastSkippedOrReplacedAsTheRuleSays) {
    using R = ExistingOutputRule;
    struct Case {
        const char *name;
        // The rule under test. A folder, or a link whose target is missing, in the plain name is
        // neither skipped nor replaced; numbering goes past it, as in the two "create x_1.mp3"
        // rows.
        R rule;
        // In the output folder before the run: "x" a file, "x/" a folder,
        // "x>y" a symbolic link to y, "x=y" a hard link to y.
        std::vector<std::string> files;
        // The sources, in list order; "@x" lies in the output folder.
        std::vector<std::string> jobs;
        // One entry per job, in order: the use word and then the path relative to the output
        // folder.
        std::vector<std::string> given;
    };
    // clang-format off
    const Case cases[] = {
        {"number as ever", R::Number, {"x.mp3"}, {"/a/x.wav", "/b/x.wav"}, {"create x_1.mp3", "create x_2.mp3"}},
        {"skip, nothing there", R::Skip, {}, {"/a/x.wav", "/b/x.wav"}, {"create x.mp3", "create x_1.mp3"}},
        {"skip, a file there", R::Skip, {"x.mp3", "x_1.mp3"}, {"/a/x.wav", "/b/x.wav"}, {"skip x.mp3", "skip x.mp3"}},
        {"skip, a folder there", R::Skip, {"x.mp3/"}, {"/a/x.wav"}, {"create x_1.mp3"}},
        {"skip, a link to a file", R::Skip, {"t", "x.mp3>t"}, {"/a/x.wav"}, {"skip x.mp3"}},
        {"skip, a dangling link", R::Skip, {"x.mp3>gone"}, {"/a/x.wav"}, {"create x_1.mp3"}},
        {"skip, the source itself", R::Skip, {"x.mp3"}, {"@x.mp3"}, {"skip x.mp3"}},
        {"overwrite, nothing there", R::Overwrite, {}, {"/a/x.wav", "/b/x.wav"}, {"create x.mp3", "create x_1.mp3"}},
        {"overwrite, a file there", R::Overwrite, {"x.mp3"}, {"/a/x.wav", "/b/x.wav"},
         {"replace x.mp3", "create x_1.mp3"}},
        {"overwrite, numbered files stay", R::Overwrite, {"x.mp3", "x_1.mp3"}, {"/a/x.wav", "/b/x.wav"},
         {"replace x.mp3", "create x_2.mp3"}},
        {"overwrite, a folder there", R::Overwrite, {"x.mp3/"}, {"/a/x.wav"}, {"create x_1.mp3"}},
        {"overwrite, the source itself", R::Overwrite, {"x.mp3"}, {"@x.mp3"}, {"create x_1.mp3"}},
        {"overwrite, the source spelled otherwise", R::Overwrite, {"x.mp3"}, {"@./x.mp3"}, {"create x_1.mp3"}},
        {"overwrite, a later job's source", R::Overwrite, {"x.mp3"}, {"/a/x.wav", "@x.mp3"},
         {"create x_1.mp3", "create x_2.mp3"}},
        {"overwrite, a hard link to a source", R::Overwrite, {"x.wav", "x.mp3=x.wav"}, {"@x.wav"}, {"create x_1.mp3"}},
        {"overwrite, a link to a source", R::Overwrite, {"x.wav", "x.mp3>x.wav"}, {"@x.wav"}, {"create x_1.mp3"}},
    };
    // clang-format on
    const char *const uses[] = {"create ", "replace ", "skip "};
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString() + "/";
        // Each layout entry is made in list order, so a link's target must be listed before the
        // link; a trailing slash is checked first, then the position of '>' or '=' decides the
        // kind of link.
        for (const std::string &file : c.files) {
            const auto link = file.find_first_of(">=");
            if (file.back() == '/')
                fs::create_directory(folder + file);
            else if (link == std::string::npos)
                std::ofstream(folder + file) << "theirs";
            else if (file[link] == '>')
                fs::create_symlink(folder + file.substr(link + 1), folder + file.substr(0, link));
            else
                fs::create_hard_link(folder + file.substr(link + 1), folder + file.substr(0, link));
        }
        std::vector<std::string> sources;
        // A leading "@" places the source inside the output folder, where it can collide with an
        // output name.
        for (const std::string &job : c.jobs) sources.push_back(job[0] == '@' ? folder + job.substr(1) : job);
        // The reservations are given every source of the run, which lets the overwrite rule refuse
        // a name holding a source, whether that source belongs to this job or a later one, or is
        // linked to by that name.
        OutputReservations names(sources);
        std::vector<std::string> given;
        for (const std::string &source : sources) {
            const ReservedOutput output =
                names.Reserve(jobFor(source), folder, OutputSettings{}, OutputFormat::Mp3, c.rule);
            // The uses array must follow the order of ReservedOutput::Use's values, since the enum
            // is cast to an index into it.
            given.push_back(uses[static_cast<int>(output.use)] + output.path.substr(folder.size()));
            // Only a created output is written here, so the next job finds it on disk; a replaced
            // or skipped name already holds a file.
            if (output.use == ReservedOutput::Use::Create) std::ofstream(output.path) << "ours";
        }
        EXPECT_EQ(given, c.given) << c.name;
    }
}

TEST(OutputNaming, TitleCheckOnlyWhileRenaming) {
    // Records any message that gets shown, so the end can check that the call showed none.
    test::RecordingMessages messages;
    EXPECT_EQ(UntitledForRename(jobFor("/m/a.mp3"), OutputSettings{}), std::nullopt);
    EXPECT_EQ(UntitledForRename(jobFor("/m/a.mp3", "T"), renameWith(0)), std::nullopt);
    // Rule 3 also uses the artist, yet an empty artist is accepted; only an empty title is
    // refused.
    EXPECT_EQ(UntitledForRename(jobFor("/m/a.mp3", "T", ""), renameWith(3)), std::nullopt)
        << "only the title is needed";
    OutputSettings beyond = renameWith(0);
    beyond.OutputFormatIndex = kOutputFormatCount;
    // With the format index past the last format renaming does not apply, so an empty title is not
    // refused.
    EXPECT_EQ(UntitledForRename(jobFor("/m/a.mp3"), beyond), std::nullopt);

    // The refusal comes back as text naming the source path, instead of being shown.
    EXPECT_EQ(UntitledForRename(jobFor("/m/a.mp3"), renameWith(1)),
              "The title of /m/a.mp3 is empty.\n\nPlease cick \"Edit Tag\" button to edit the title!");
    EXPECT_TRUE(messages.shown.empty()) << "the caller shows it";
}

TEST(FolderHelpers, CreatesMissingLevelsAndRefusesFilesInTheWay) {
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    EXPECT_TRUE(FolderExists(base));
    EXPECT_FALSE(FolderExists(base + "/one"));
    // Every missing level is created; the trailing slash makes no difference, as the next calls
    // show.
    EXPECT_TRUE(CreateFolderPath(base + "/one/two/"));
    EXPECT_TRUE(FolderExists(base + "/one/two"));
    EXPECT_TRUE(CreateFolderPath(base + "/one/two")) << "an existing folder is fine";

    std::ofstream(base + "/file") << "x";
    EXPECT_TRUE(FileExists(base + "/file"));
    EXPECT_FALSE(FolderExists(base + "/file"));
    // A regular file where a folder level should be makes the creation fail instead of replacing
    // the file.
    EXPECT_FALSE(CreateFolderPath(base + "/file/sub/"));
    EXPECT_FALSE(FileExists(""));
    // An empty path is neither an existing file nor a folder that can be created.
    EXPECT_FALSE(CreateFolderPath(""));
}

}  // namespace
}  // namespace sonvera
