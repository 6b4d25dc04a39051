/*
 * Tests a conversion run driven through `run.OnConvert()`, which starts a run when idle and stops
 * it when busy, and which the fixture wires to `jobs`, `adder`, `settings`, `host` and `messages`.
 * Each test makes tone files with `MakeTone`, adds them through `adder`, then starts the run. It
 * can pause a worker by having a `hooked.hooks` callback wait at a `Checkpoint` until the test
 * calls `Release()`. The test then waits for the engine to go idle. It checks job statuses and
 * check marks, what `host` and `messages` recorded, the files in the output folder and what
 * ffprobe reads back from them. Two parameterised suites repeat one conversion for each entry of
 * `kOutputFormats` and for each source type in `test::OtherSourceFormats()`.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "ConversionFixture.h"
#include "SourceFormats.h"
#include "TestSupport.h"
#include "components/OutputFormats.h"

namespace sonvera {
namespace {

namespace fs = std::filesystem;

// Adds helpers to the run fixture for making sources and reading back job and folder state.
class ConversionRunTest : public test::ConversionRunFixture {
protected:
    // A generated source in its own folder, added the way "Add Files" does.
    std::string addSource(const std::string &relative, double seconds, const std::vector<std::string> &codec,
                          const std::string &title = "") {
        // Each source goes under base()/in/ at its own relative path, so two sources can share a
        // file name in different folders and still give distinct outputs.
        const std::string path = base() + "/in/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        std::vector<std::string> args = codec;
        // A source gets tags only when given a title, and then the artist "Band" always comes with
        // it; later checks on the artist and on the "title - Band" output name rely on that.
        if (!title.empty()) args.insert(args.end(), {"-metadata", "title=" + title, "-metadata", "artist=Band"});
        test::MakeTone(path, seconds, 44100, 2, args);
        // EXPECT rather than ASSERT, so a refused add is reported but the path is still returned.
        EXPECT_TRUE(adder.AddSourceFile(path, false)) << path;
        return path;
    }
    // True while the job is still ticked; a successful or stopped job is unticked by the run.
    bool checked(int i) { return jobs.At(i)->checked; }
    // Lists every entry of the folder, hidden dot-files included. Sorting makes the order fixed,
    // since directory_iterator gives none; '.' sorts before letters and '_'.
    static std::vector<std::string> FilesIn(const std::string &folder) {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The two sources both have the stem "a", so the second output is numbered: a.mp3 and a_1.mp3.
TEST_F(ConversionRunTest, ConvertsEveryCheckedJobNumberedAndTagged) {
    addSource("one/a.wav", 2.5, {"-c:a", "pcm_s16le"}, "First Song");
    addSource("two/a.mp3", 1.5, {"-c:a", "libmp3lame"}, "Second Song");
    addSource("skipped.wav", 1.0, {"-c:a", "pcm_s16le"});
    // Row 2 is skipped.wav; unticking it must keep it out of the run.
    jobs.SetChecked(2, false);
    // The genre is stored as a number, and the probe below must read it back as the name "Rock".
    jobs.At(1)->tags.genre = 17;
    jobs.At(1)->tags.year = 2001;

    // Checked right after the call: the run must already be busy, with the button reading "Stop"
    // and the controls disabled, before any job has finished.
    run.OnConvert();
    EXPECT_TRUE(run.busy()) << "the run goes on off the calling thread";
    EXPECT_EQ(host.buttonText, "Stop");
    EXPECT_FALSE(host.controlsEnabled);
    // Blocks until the engine is idle, so every check below sees the run's final state.
    test::WaitUntilIdle(run.engine());

    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(status(0), "OK");
    EXPECT_EQ(status(1), "OK");
    EXPECT_EQ(status(2), "--") << "an unchecked job is left alone";
    EXPECT_FALSE(checked(0));
    EXPECT_FALSE(checked(1));
    EXPECT_FALSE(run.busy());
    EXPECT_EQ(host.buttonText, "Convert");
    EXPECT_TRUE(host.controlsEnabled);
    // The run stops the preview once and reports one run end, even though it had two jobs.
    EXPECT_EQ(host.previewStops, 1);
    EXPECT_EQ(host.runsEnded, 1);

    // host.folder ends with a separator, so the file name is appended directly. With no format
    // chosen here, outputs are MP3.
    const auto first = test::Probe(host.folder + "a.mp3");
    const auto second = test::Probe(host.folder + "a_1.mp3");
    ASSERT_TRUE(first.ok && second.ok);
    EXPECT_EQ(first.codec, "mp3");
    EXPECT_NEAR(first.duration, 2.5, 0.1);
    EXPECT_NEAR(second.duration, 1.5, 0.1);
    EXPECT_EQ(first.tags.at("title"), "First Song");
    EXPECT_EQ(second.tags.at("title"), "Second Song");
    EXPECT_EQ(second.tags.at("artist"), "Band");
    EXPECT_EQ(second.tags.at("genre"), "Rock");
    EXPECT_FALSE(fs::exists(host.folder + "skipped.mp3"));
}

// With one job at a time, a.wav is complete before b.wav starts. The hook holds b's worker just
// before it reads its second block, so the stop lands in the middle of b.
TEST_F(ConversionRunTest, StopDuringTheSecondJobEndsTheRun) {
    for (const char *name : {"a.wav", "b.wav", "c.wav"}) addSource(name, 3.0, {"-c:a", "pcm_s16le"});
    host.format = OutputFormat::Wav;
    settings.JobsAtOnce = 1;
    test::Checkpoint secondBlockOfB;
    // The hook runs on the worker thread and blocks it in Arrive() until Release() is called.
    hooked.hooks.beforeRead = [&](const std::string &source, int block) {
        if (test::EndsWith(source, "/b.wav") && block == 1) secondBlockOfB.Arrive();
    };
    run.OnConvert();
    ASSERT_TRUE(secondBlockOfB.WaitForArrivals());
    // While b is written, it is there only under a hidden name.
    const std::vector<std::string> during = FilesIn(host.folder);
    // Sorted, the hidden temporary (leading '.') comes before "a.wav". `rfind(prefix, 0) == 0` is
    // a starts-with test on that temporary's name.
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(during[1], "a.wav");
    EXPECT_EQ(during[0].rfind(".b.sonvera-part-", 0), 0u) << during[0];
    // The run is busy, so this second call acts as Stop; it cannot end the run while b's worker is
    // still held.
    run.OnConvert();  // the click on "Stop"
    EXPECT_TRUE(run.busy()) << "the job stops after its current block";
    secondBlockOfB.Release();
    test::WaitUntilIdle(run.engine());

    EXPECT_EQ(status(0), "OK");
    EXPECT_FALSE(checked(0));
    EXPECT_EQ(status(1), "X");
    EXPECT_FALSE(checked(1));
    EXPECT_EQ(jobs.At(1)->statusReason, "Stopped by the user");
    EXPECT_EQ(status(2), "--");
    // c never started, so it keeps its tick and its "--" status instead of being marked stopped.
    EXPECT_TRUE(checked(2)) << "later jobs wait for the next run";
    // The stopped job's partial output is gone: cut short, it would pass for whole.
    EXPECT_EQ(FilesIn(host.folder), std::vector<std::string>{"a.wav"});
    EXPECT_EQ(host.buttonText, "Convert");
    EXPECT_TRUE(host.controlsEnabled);
}

// Writing the tags of a long output takes a while (Ogg and WMA headers that
// grow move the whole file); the tag component waits here until released.
class SlowTagWriteTest : public ConversionRunTest {
protected:
    // Every test in this suite pauses the worker just before it saves tags, and waits for the test
    // to release it.
    void SetUp() override {
        ConversionRunTest::SetUp();
        hooked.hooks.beforeSaveTags = [this](const std::string &) { tagWrite.Arrive(); };
    }
    // Releasing here lets a worker still held after a failed assertion finish.
    void TearDown() override { tagWrite.Release(); }
    test::Checkpoint tagWrite;
};

TEST_F(SlowTagWriteTest, TheCallingThreadIsFreeWhileTheTagsAreWritten) {
    addSource("a.wav", 1.0, {"-c:a", "pcm_s16le"}, "Slow Disk");
    run.OnConvert();
    ASSERT_TRUE(tagWrite.WaitForArrivals());
    // Delivers the reports the worker has queued so far. Even so, the job must still show "--",
    // because the job ends only after its tags are saved.
    QCoreApplication::processEvents();  // whatever the run has reported so far
    EXPECT_TRUE(run.busy());
    EXPECT_EQ(status(0), "--") << "the job ends only once its tags are written";
    tagWrite.Release();
    test::WaitUntilIdle(run.engine());
    ASSERT_EQ(status(0), "OK") << jobs.At(0)->statusReason;
    EXPECT_EQ(test::Probe(host.folder + "a.mp3").tags["title"], "Slow Disk");
}

// Job a is held in its tag write when Stop comes. It must still end "OK" with its tags, while b
// never starts, stays ticked and leaves no file.
TEST_F(SlowTagWriteTest, AStopWhileTheTagsAreWrittenKeepsThatJobAndStartsNoOther) {
    addSource("a.wav", 1.0, {"-c:a", "pcm_s16le"}, "First");
    addSource("b.wav", 1.0, {"-c:a", "pcm_s16le"});
    settings.JobsAtOnce = 1;
    run.OnConvert();
    ASSERT_TRUE(tagWrite.WaitForArrivals());
    run.OnConvert();  // the click on "Stop"
    tagWrite.Release();
    test::WaitUntilIdle(run.engine());
    EXPECT_EQ(status(0), "OK");
    EXPECT_EQ(test::Probe(host.folder + "a.mp3").tags["title"], "First");
    EXPECT_EQ(status(1), "--");
    EXPECT_TRUE(checked(1));
    EXPECT_FALSE(fs::exists(host.folder + "b.mp3"));
    EXPECT_EQ(host.buttonText, "Convert");
    EXPECT_TRUE(host.controlsEnabled);
}

// The hook fires at block 1 of any source; with one job at a time only a reaches it before the
// stop.
TEST_F(ConversionRunTest, AClickWhileAStopIsPendingStartsNoSecondRun) {
    addSource("a.wav", 3.0, {"-c:a", "pcm_s16le"});
    addSource("b.wav", 3.0, {"-c:a", "pcm_s16le"});
    settings.JobsAtOnce = 1;
    test::Checkpoint secondBlock;
    hooked.hooks.beforeRead = [&](const std::string &, int block) {
        if (block == 1) secondBlock.Arrive();
    };
    run.OnConvert();
    ASSERT_TRUE(secondBlock.WaitForArrivals());
    run.OnConvert();  // stop
    // A click while the engine is Stopping must neither start a run nor cancel the stop; the state
    // is checked right after.
    run.OnConvert();  // an impatient second click before the run has ended
    EXPECT_EQ(run.engine().state(), ConversionEngine::State::Stopping);
    secondBlock.Release();
    test::WaitUntilIdle(run.engine());
    EXPECT_EQ(status(0), "X");
    EXPECT_EQ(status(1), "--");
    EXPECT_EQ(host.runsEnded, 1);
    // A second arrival would mean a job had read a second block after the stop.
    EXPECT_EQ(secondBlock.arrivals(), 1) << "no job ran again";
}

TEST_F(ConversionRunTest, AMissingSourceFailsAloneAndTheRunGoesOn) {
    const std::string gone = addSource("gone.wav", 1.0, {"-c:a", "pcm_s16le"});
    addSource("kept.wav", 1.0, {"-c:a", "pcm_s16le"});
    // The file is deleted after it was added, so only the job, at run time, finds it missing. The
    // job fails alone, and kept.wav still converts.
    fs::remove(gone);
    Convert();
    EXPECT_EQ(status(0), "X");
    EXPECT_FALSE(checked(0));
    EXPECT_NE(jobs.At(0)->statusReason.find("Cannot open the source"), std::string::npos);
    EXPECT_EQ(status(1), "OK");
    EXPECT_FALSE(fs::exists(host.folder + "gone.mp3"));
}

// MP2 has no 96000 Hz rate, so the run is refused before any job starts. Job 1's earlier "X" and
// both ticks must stay as they were. No preview is stopped and the output folder stays empty.
TEST_F(ConversionRunTest, SettingsTheEncoderRefusesStartNoJobAndSayWhy) {
    addSource("a.wav", 1.0, {"-c:a", "pcm_s16le"});
    addSource("b.wav", 1.0, {"-c:a", "pcm_s16le"});
    jobs.SetStatusText(1, "X");
    settings.Mp2Frequency = 96000;
    host.format = OutputFormat::Mp2;
    run.OnConvert();
    EXPECT_FALSE(run.busy());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0],
              "The MP2 settings cannot be converted: MP2 has no 96000 Hz sample rate (16000, 22050, 24000, 32000, "
              "44100 or 48000 Hz).\nPlease change them with the Setting... button.");
    EXPECT_EQ(status(0), "--");
    EXPECT_EQ(status(1), "X") << "no job changes";
    EXPECT_TRUE(checked(0) && checked(1));
    EXPECT_EQ(host.buttonText, "Con&vert");
    EXPECT_EQ(host.previewStops, 0);
    EXPECT_TRUE(fs::is_empty(host.folder));
}

TEST_F(ConversionRunTest, RenamingWithAnEmptyTitleStartsNothing) {
    addSource("titled.wav", 1.0, {"-c:a", "pcm_s16le"}, "Named");
    const std::string untitled = addSource("untitled.wav", 1.0, {"-c:a", "pcm_s16le"});
    // A preset "OK" on row 0 shows that the refusal resets jobs ahead of the untitled one back to
    // "--".
    jobs.SetStatusText(0, "OK");
    // Index 1 names outputs by title, so untitled.wav has no usable name and the whole run is
    // refused.
    settings.OutputFileNameIndex = 1;
    Convert();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0],
              "The title of " + untitled + " is empty.\n\nPlease cick \"Edit Tag\" button to edit the title!");
    EXPECT_EQ(status(0), "--") << "jobs before the refused one were reset";
    EXPECT_TRUE(fs::is_empty(host.folder) || !fs::exists(host.folder));
    EXPECT_FALSE(run.busy());
}

// The title "../up/and:out" becomes "_._up_and_out". The leading '.' turns into '_', so the file
// is not hidden. Each '/' and ':' becomes '_', so nothing leaves the folder. With these indices
// the artist follows as " - Band".
TEST_F(ConversionRunTest, RenamedOutputsStayInsideTheOutputFolder) {
    addSource("a.wav", 1.0, {"-c:a", "pcm_s16le"}, "../up/and:out");
    settings.OutputFileNameIndex = 1;
    settings.RenameOutputFileIndex = 2;
    host.format = OutputFormat::Ogg;
    Convert();
    EXPECT_EQ(status(0), "OK");
    EXPECT_TRUE(fs::exists(host.folder + "_._up_and_out - Band.ogg")) << "not a hidden file either";
}

// A title that looks like the name of a temporary gives a visible output,
// and the next run into the folder takes neither it nor a hidden file that
// merely looks like a temporary for what a killed run left.
TEST_F(ConversionRunTest, AnOutputNamedLikeATemporarySurvivesTheNextRun) {
    // The title turns into "_my.sonvera-part-1-2.mp3": a leading dot is replaced, so the output is
    // visible.
    addSource("a.wav", 1.0, {"-c:a", "pcm_s16le"}, ".my.sonvera-part-1-2");
    settings.OutputFileNameIndex = 1;
    fs::create_directories(host.folder);
    // A hidden file that only looks like a temporary; neither run may delete it.
    test::WriteBytes(host.folder + ".my.sonvera-part-song.mp3", "an output an earlier version made");
    Convert();
    ASSERT_EQ(status(0), "OK") << jobs.At(0)->statusReason;
    // Success unticked the job; ticking it again converts it a second time, and the existing name
    // forces "_1".
    jobs.SetChecked(0, true);
    Convert();
    ASSERT_EQ(status(0), "OK") << jobs.At(0)->statusReason;
    EXPECT_EQ(FilesIn(host.folder), (std::vector<std::string>{".my.sonvera-part-song.mp3", "_my.sonvera-part-1-2.mp3",
                                                              "_my.sonvera-part-1-2_1.mp3"}));
}

// The time left weighs each job by the length its source was added with: a
// short job done before a long one is a tenth of the run, not half of it.
TEST_F(ConversionRunTest, TheProgressWeighsEachJobByItsSourcesLength) {
    // The two sources are 1 s and 9 s long. Once the short one is done, the fraction is 1 / (1 +
    // 9) = 0.1 and not 1 of 2 jobs.
    addSource("short.wav", 1.0, {"-c:a", "pcm_s16le"});
    const std::string longer = addSource("long.wav", 9.0, {"-c:a", "pcm_s16le"});
    settings.JobsAtOnce = 1;
    test::Checkpoint longStarted;
    hooked.hooks.beforeRead = [&](const std::string &source, int block) {
        // The long job is held before its first block, so none of its own progress enters the
        // fraction.
        if (source == longer && block == 0) longStarted.Arrive();
    };
    run.OnConvert();
    ASSERT_TRUE(longStarted.WaitForArrivals());
    QCoreApplication::processEvents();  // the first job's end
    // Exactly 1.0 at the end, compared without tolerance.
    EXPECT_EQ(run.progress().finishedCount(), 1);
    EXPECT_NEAR(run.progress().Fraction(), 0.1, 0.001);
    longStarted.Release();
    test::WaitUntilIdle(run.engine());
    EXPECT_EQ(run.progress().Fraction(), 1.0);
}

TEST_F(ConversionRunTest, CreatesMissingOutputFoldersOrRefuses) {
    addSource("a.wav", 1.0, {"-c:a", "pcm_s16le"});
    // Two folder levels that do not exist; the run creates both before writing.
    host.folder = base() + "/new/deeper/";
    Convert();
    EXPECT_EQ(status(0), "OK");
    EXPECT_TRUE(fs::exists(host.folder + "a.mp3"));

    jobs.SetChecked(0, true);
    // A regular file named "blocker" means the folder below it cannot be created, so the run is
    // refused before any job starts.
    std::ofstream(base() + "/blocker") << "a file where a folder should be";
    host.folder = base() + "/blocker/out/";
    Convert();
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Create output directory failed!\nPlease change output "
                                                       "directory with clicking the Change button! "});
    // Row 0 keeps the "OK" from the first run: a refused start leaves statuses as they were.
    EXPECT_EQ(status(0), "OK") << "nothing started";
    EXPECT_FALSE(run.busy());
}

TEST_F(ConversionRunTest, NoFormatChosenRefusesToStart) {
    addSource("a.wav", 1.0, {"-c:a", "pcm_s16le"});
    host.format = std::nullopt;
    Convert();
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(status(0), "--");
    EXPECT_TRUE(checked(0));
    EXPECT_FALSE(fs::exists(host.folder + "a.mp3"));
}

// Records what the run shows in the Status cell.
class ProgressView : public JobListView {
public:
    // Counts rows and returns the index it was given (comma operator).
    int InsertRow(int row, const std::string &) override { return rows++, row; }
    bool SetCellText(int, int column, const std::string &text) override {
        // Keeps only Status-column texts, in order, so the last entry is what the row finally
        // shows.
        if (column == column::Status) texts.push_back(text);
        return true;
    }
    bool DeleteRow(int) override { return --rows, true; }
    bool DeleteAllRows() override { return rows = 0, true; }
    bool SetCheckState(int, int, CellCheck) override { return true; }
    CellCheck GetCheckState(int, int) const override { return CellCheck::Checked; }
    void SelectRow(int) override {}
    int GetSelectedRow() const override { return -1; }
    void EnsureVisible(int) override {}
    bool ShowProgress(int, int column, bool, const std::string &) override {
        // Adds 1 only for the Status column (bool to int).
        shown += column == column::Status;
        return true;
    }
    void SetProgressPercent(int, int, int percent) override { percents.push_back(percent); }
    void HideProgress(int, int) override { ++hidden; }

    int rows = 0, shown = 0, hidden = 0;
    std::vector<int> percents;
    std::vector<std::string> texts;
};

// A 3 s source read in 1 s blocks gives three progress steps. They are truncated, not rounded: 1/3
// → 33, 2/3 → 66, 3/3 → 100. Then the bar is hidden and "OK" is written.
TEST_F(ConversionRunTest, ProgressClimbsToOneHundredThenTheStatusShows) {
    ProgressView view;
    jobs.SetView(&view);
    addSource("a.wav", 3.0, {"-c:a", "pcm_s16le"});
    Convert();
    EXPECT_EQ(view.shown, 1);
    EXPECT_EQ(view.hidden, 1);
    ASSERT_EQ(view.percents.size(), 3u) << "one step per second of audio";
    EXPECT_EQ(view.percents[0], 33);
    EXPECT_EQ(view.percents[1], 66);
    EXPECT_EQ(view.percents[2], 100);
    ASSERT_FALSE(view.texts.empty());
    EXPECT_EQ(view.texts.back(), "OK");
    // Detaches the view before the local `view` is destroyed.
    jobs.SetView(nullptr);
}

}  // namespace
}  // namespace sonvera

namespace sonvera {

// Found by argument-dependent lookup, so outside the unnamed namespace.
void PrintTo(const OutputFormatInfo &format, std::ostream *os) { *os << format.name; }

namespace {

// What each output format's files hold with the first-run settings, by the
// extension the table gives them: a table row whose code writes something
// else, or a row without an entry here, fails.
const std::map<std::string, std::string> kCodecOfExtension = {
    {".mp3", "mp3"},   {".wma", "wmav2"}, {".wav", "pcm_s16le"}, {".ogg", "vorbis"},     {".mp2", "mp2"},
    {".flac", "flac"}, {".opus", "opus"}, {".m4a", "aac"},       {".aiff", "pcm_s16be"}, {".wv", "wavpack"},
};

// One instance per entry of kOutputFormats.
class ConvertToEveryFormat : public ConversionRunTest, public ::testing::WithParamInterface<OutputFormatInfo> {};

TEST_P(ConvertToEveryFormat, GivesAPlayableTaggedFile) {
    const OutputFormatInfo &format = GetParam();
    // A format whose extension has no expected codec fails here instead of throwing from at()
    // below.
    ASSERT_TRUE(kCodecOfExtension.count(format.extension)) << "no expected codec for " << format.extension;
    addSource("song.mp3", 2.0, {"-c:a", "libmp3lame"}, "Every Format");
    host.format = format.format;
    Convert();
    ASSERT_EQ(status(0), "OK") << jobs.At(0)->statusReason;
    // The output is named after the source's stem, with the format's extension.
    const auto probe = test::Probe(host.folder + "song" + format.extension);
    ASSERT_TRUE(probe.ok);
    EXPECT_EQ(probe.codec, kCodecOfExtension.at(format.extension));
    EXPECT_NEAR(probe.duration, 2.0, 0.15);
    // count() before at() turns a missing tag into a plain mismatch instead of an exception.
    EXPECT_EQ(probe.tags.count("title") ? probe.tags.at("title") : "", "Every Format");
    EXPECT_EQ(probe.tags.count("artist") ? probe.tags.at("artist") : "", "Band");
}

// Names each instance after its extension without the leading dot (".mp3" → "mp3"), since test
// names cannot contain '.'.
INSTANTIATE_TEST_SUITE_P(Formats, ConvertToEveryFormat, ::testing::ValuesIn(kOutputFormats),
                         [](const auto &info) { return std::string(info.param.extension + 1); });

}  // namespace
}  // namespace sonvera

namespace sonvera {
namespace {

// One source of each other audio type, each to another output format in turn,
// so that every output is made from some of them: the job ends "OK" with the
// source's length and its tags.
class ConvertOtherSourceTypes : public ConversionRunTest, public ::testing::WithParamInterface<std::size_t> {
protected:
    // Indexes straight into the list of other source types.
    static const test::SourceFormat &Source(std::size_t i) { return test::OtherSourceFormats()[i]; }
    // Wraps modulo the output count: source i goes to output i, then back to output 0 once i
    // reaches that count.
    static const OutputFormatInfo &Output(std::size_t i) { return kOutputFormats[i % kOutputFormats.size()]; }
};

TEST_P(ConvertOtherSourceTypes, GivesTheSourcesLengthAndTags) {
    const test::SourceFormat &source = Source(GetParam());
    const OutputFormatInfo &output = Output(GetParam());
    // Each source is made under base()/in with its own file name.
    const std::string path = base() + "/in/" + source.fileName;
    test::MakeSource(source, path, true);
    ASSERT_TRUE(adder.AddSourceFile(path, false));
    host.format = output.format;
    Convert();
    ASSERT_EQ(status(0), "OK") << jobs.At(0)->statusReason;

    // For "x.flac" the stem is "x", so the output is x plus the output extension.
    const std::string stem = fs::path(source.fileName).stem().string();
    const test::ProbeResult probe = test::Probe(host.folder + stem + output.extension);
    ASSERT_TRUE(probe.ok);
    // The job itself checked the output's exact length; ffprobe's duration of
    // a WMA file counts up to two more 2048-frame blocks.
    EXPECT_NEAR(probe.duration, source.seconds, 0.1);
    EXPECT_EQ(probe.tags.count("title") ? probe.tags.at("title") : "", test::SourceTagValues().title);
}

// One instance per source type, named "<source>_to_<option of its output>".
INSTANTIATE_TEST_SUITE_P(SourceTypes, ConvertOtherSourceTypes,
                         ::testing::Range<std::size_t>(0, test::OtherSourceFormats().size()), [](const auto &info) {
                             return std::string(test::OtherSourceFormats()[info.param].name) + "_to_" +
                                    kOutputFormats[info.param % kOutputFormats.size()].option;
                         });

}  // namespace
}  // namespace sonvera
