/*
 * Drives RunController with no window, as a command-line run does. The fixture writes source
 * tones, adds them to the job list and hooks the engine so a job can be paused at a chosen block.
 * Start returns either nothing or a RunRefusal value. The tests check the order of the refusals,
 * then follow a run through the jobFinished and progressChanged signals, Stop, and the rule that
 * skips existing outputs. runStarted and runEnded are counted to check each fires once per run;
 * processEvents is called where a report from the engine must be delivered before the next check.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <optional>

#include "ConversionFixture.h"
#include "TestSupport.h"
#include "conversion/RunController.h"

namespace sonvera {

// Found by argument-dependent lookup, so outside the unnamed namespace.
void PrintTo(JobOutcome outcome, std::ostream *os) { *os << OutcomeText(outcome) << "/" << static_cast<int>(outcome); }

namespace {

namespace fs = std::filesystem;

// The run controller driven as sonvera-convert drives it: no window, nothing
// shown, every answer a value or a signal.
class RunControllerTest : public test::ConversionRunFixture {
protected:
    void SetUp() override {
        ConversionRunFixture::SetUp();
        // The hooked component classes are installed before any run, so the beforeRead hooks set
        // in each test take effect.
        controller.engine().SetComponentClasses(hooked.classes());
        QObject::connect(&controller, &RunController::runStarted, [this] { ++runsStarted; });
        QObject::connect(&controller, &RunController::runEnded, [this] { ++runsEnded; });
    }
    // Writes a 16-bit PCM stereo tone at 44100 Hz, with a title tag only when one is given, and
    // adds it to the job list; the length in seconds matters because progress is weighed by it.
    std::string addSource(const std::string &name, double seconds, const std::string &title = "") {
        const std::string path = base() + "/in/" + name;
        fs::create_directories(base() + "/in");
        std::vector<std::string> args = {"-c:a", "pcm_s16le"};
        if (!title.empty()) args.insert(args.end(), {"-metadata", "title=" + title});
        test::MakeTone(path, seconds, 44100, 2, args);
        EXPECT_TRUE(adder.AddSourceFile(path, false)) << path;
        return path;
    }
    // Every run asks for WAV output into base()/out/ with the fixture's settings.
    RunOrder order() const { return {settings, OutputFormat::Wav, base() + "/out/"}; }

    RunController controller{jobs};
    int runsStarted = 0;
    int runsEnded = 0;
};

struct RefusalCase {
    const char *name;
    bool blockedFolder;
    // std::nullopt stands for no format chosen.
    std::optional<OutputFormat> format;
    // Sets a 96000 Hz MP2 rate, which the MP2 check refuses.
    bool unencodableMp2;
    bool renaming;
    RunRefusal::Reason reason;
    const char *message;  // empty: the title refusal, which names the source
    const char *firstStatus;
};

// Names the case in gtest's output instead of printing its fields.
void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }

const char *const kFolderMessage =
    "Create output directory failed!\nPlease change output directory with clicking the Change button! ";
const char *const kNoFormatMessage = "Please choose an output format first!";
const char *const kMp2Message =
    "The MP2 settings cannot be converted: MP2 has no 96000 Hz sample rate (16000, 22050, 24000, 32000, 44100 or "
    "48000 Hz).\nPlease change them with the Setting... button.";

class RunRefusalTest : public RunControllerTest, public ::testing::WithParamInterface<RefusalCase> {};

// Each check refuses with the words the window shows; when several fail, the
// first in Convert's order is the one given. Nothing starts, nothing is shown.
TEST_P(RunRefusalTest, IsAValueAndStartsNothing) {
    const RefusalCase &c = GetParam();
    addSource("titled.wav", 0.5, "Named");
    const std::string untitled = addSource("untitled.wav", 0.5);
    // Distinct statuses show which rows Start resets before it refuses.
    jobs.SetStatusText(0, "OK");
    jobs.SetStatusText(1, "X");
    jobs.SetChecked(0, true);
    RunOrder request = order();
    request.format = c.format;
    if (c.unencodableMp2) request.settings.Mp2Frequency = 96000;
    if (c.renaming) request.settings.OutputFileNameIndex = 1;
    if (c.blockedFolder) {
        std::ofstream(base() + "/blocker") << "a file where a folder should be";
        // A regular file named blocker stands where a folder level must be made, so creating the
        // output folder fails.
        request.outputFolder = base() + "/blocker/out/";
    }

    const std::optional<RunRefusal> refusal = controller.Start(request);

    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->reason, c.reason);
    // An empty message marks the title refusal, whose text names the untitled source's path.
    const std::string expected =
        *c.message ? std::string(c.message)
                   : "The title of " + untitled + " is empty.\n\nPlease cick \"Edit Tag\" button to edit the title!";
    EXPECT_EQ(refusal->message, expected);
    EXPECT_TRUE(messages.shown.empty()) << "the caller shows the refusal";
    EXPECT_FALSE(controller.busy());
    EXPECT_EQ(runsStarted, 0);
    // Refusals made before the title check leave "OK"; the title check has already reset earlier
    // rows to "--".
    EXPECT_EQ(jobs.At(0)->statusText, c.firstStatus);
    EXPECT_EQ(jobs.At(1)->statusText, "X") << "the refused job keeps its status";
    EXPECT_TRUE(jobs.At(0)->checked && jobs.At(1)->checked);
    QCoreApplication::processEvents();
    // Processing events after the refusal shows that no late runEnded arrives.
    EXPECT_EQ(runsEnded, 0);
    EXPECT_FALSE(fs::exists(base() + "/out/titled.wav"));
}

// Each "Before" case also sets the conditions of every later check, so the reason given shows the
// order: folder, format, format settings, titles.
INSTANTIATE_TEST_SUITE_P(
    Checks, RunRefusalTest,
    ::testing::Values(RefusalCase{"FolderThatCannotBeMade", true, OutputFormat::Wav, false, false,
                                  RunRefusal::Reason::OutputFolder, kFolderMessage, "OK"},
                      RefusalCase{"FolderBeforeEverythingElse", true, std::nullopt, true, true,
                                  RunRefusal::Reason::OutputFolder, kFolderMessage, "OK"},
                      RefusalCase{"NoFormat", false, std::nullopt, false, false, RunRefusal::Reason::NoFormat,
                                  kNoFormatMessage, "OK"},
                      RefusalCase{"NoFormatBeforeTitles", false, std::nullopt, false, true,
                                  RunRefusal::Reason::NoFormat, kNoFormatMessage, "OK"},
                      RefusalCase{"SettingsTheWriterRefuses", false, OutputFormat::Mp2, true, false,
                                  RunRefusal::Reason::FormatSettings, kMp2Message, "OK"},
                      RefusalCase{"SettingsBeforeTitles", false, OutputFormat::Mp2, true, true,
                                  RunRefusal::Reason::FormatSettings, kMp2Message, "OK"},
                      // Jobs before the untitled one have had their status reset, as Convert always did.
                      RefusalCase{"UntitledJobWhileRenaming", false, OutputFormat::Wav, false, true,
                                  RunRefusal::Reason::UntitledJob, "", "--"}),
    [](const auto &info) { return std::string(info.param.name); });

// What an adapter reads on each report is already the run's state after it:
// the list's row, the progress weighed by length and the time left, all from
// the one count the controller keeps.
TEST_F(RunControllerTest, EveryReportIsTakenInBeforeAnAdapterHearsOfIt) {
    addSource("short.wav", 1.0);
    // 1 and 9 seconds make 10 in all, so finishing the short job is a tenth of the run.
    const std::string longer = addSource("long.wav", 9.0);
    RunOrder request = order();
    // One job at a time, so the long job starts only after the short one ends.
    request.settings.JobsAtOnce = 1;
    test::Checkpoint longStarted;
    // Pauses the long job at its first read until Release, holding the run between the two jobs.
    hooked.hooks.beforeRead = [&](const std::string &source, int block) {
        if (source == longer && block == 0) longStarted.Arrive();
    };
    struct Seen {
        int finished;
        std::optional<JobOutcome> outcome;
        std::string status;
    };
    std::vector<Seen> atFinish;
    // The handler reads the controller's state inside the signal, so it sees whether the count,
    // the outcome and the row were updated before the signal.
    QObject::connect(&controller, &RunController::jobFinished, [&](const JobResult &result) {
        const int index = jobs.IndexOfId(result.id);
        atFinish.push_back({controller.progress().finishedCount(), controller.progress().OutcomeOf(result.id),
                            jobs.At(index)->statusText});
    });
    std::vector<double> fractions;
    QObject::connect(&controller, &RunController::progressChanged,
                     [&] { fractions.push_back(controller.progress().Fraction()); });

    ASSERT_EQ(controller.Start(request), std::nullopt);
    EXPECT_EQ(runsStarted, 1);
    EXPECT_TRUE(controller.running());
    // -1 means no estimate can be made until a job has finished.
    EXPECT_EQ(controller.SecondsLeft(), -1) << "nothing done yet";
    EXPECT_EQ(controller.ProgressText(), "0 of 2");
    ASSERT_TRUE(longStarted.WaitForArrivals());
    QCoreApplication::processEvents();  // the first job's end

    ASSERT_EQ(atFinish.size(), 1u);
    EXPECT_EQ(atFinish[0].finished, 1);
    EXPECT_EQ(atFinish[0].outcome, JobOutcome::Converted);
    EXPECT_EQ(atFinish[0].status, "OK");
    EXPECT_NEAR(controller.progress().Fraction(), 0.1, 0.001) << "the short job is a tenth of the run";
    ASSERT_FALSE(fractions.empty());
    EXPECT_NEAR(fractions.back(), 0.1, 0.001);
    EXPECT_GE(controller.SecondsLeft(), 0);
    // rfind with position 0 checks that the text begins with "1 of 2 · ", followed by the time
    // left.
    EXPECT_EQ(controller.ProgressText().rfind("1 of 2 \u00b7 ", 0), 0u) << controller.ProgressText();

    longStarted.Release();
    // Waits until the engine has no job left, after which runEnded has fired.
    test::WaitUntilIdle(controller.engine());
    ASSERT_EQ(atFinish.size(), 2u);
    EXPECT_EQ(atFinish[1].finished, 2);
    EXPECT_EQ(controller.progress().Fraction(), 1.0);
    EXPECT_EQ(controller.SummaryText(), "2 converted");
    EXPECT_EQ(controller.outputFolder(), base() + "/out/");
    EXPECT_EQ(runsEnded, 1);
    EXPECT_TRUE(messages.shown.empty());
}

// Stop ends the running job after its current block and starts no other; the
// run reports its end once, and a start meanwhile is refused.
TEST_F(RunControllerTest, StopEndsTheRunningJobAndStartsNoOther) {
    addSource("a.wav", 1.0);
    const std::string second = addSource("b.wav", 3.0);
    addSource("c.wav", 1.0);
    RunOrder request = order();
    request.settings.JobsAtOnce = 1;
    test::Checkpoint secondBlock;
    hooked.hooks.beforeRead = [&](const std::string &source, int block) {
        // The pause is at block 1, so the second job has already read one block when Stop arrives.
        if (source == second && block == 1) secondBlock.Arrive();
    };
    std::vector<std::pair<std::uint64_t, JobOutcome>> outcomes;
    QObject::connect(&controller, &RunController::jobFinished,
                     [&](const JobResult &result) { outcomes.emplace_back(result.id, result.outcome); });

    ASSERT_EQ(controller.Start(request), std::nullopt);
    ASSERT_TRUE(secondBlock.WaitForArrivals());
    controller.Stop();
    // Stop clears running at once, while busy stays true until the paused job ends.
    EXPECT_FALSE(controller.running());
    EXPECT_TRUE(controller.busy()) << "the job ends after its current block";
    EXPECT_EQ(controller.ProgressText(), "Stopping\u2026");
    // A Start made while the run is stopping is refused with Busy instead of being queued.
    const std::optional<RunRefusal> meanwhile = controller.Start(request);
    ASSERT_TRUE(meanwhile.has_value());
    EXPECT_EQ(meanwhile->reason, RunRefusal::Reason::Busy);
    secondBlock.Release();
    test::WaitUntilIdle(controller.engine());

    const std::vector<std::pair<std::uint64_t, JobOutcome>> expected = {{jobs.At(0)->id, JobOutcome::Converted},
                                                                        {jobs.At(1)->id, JobOutcome::Stopped}};
    EXPECT_EQ(outcomes, expected);
    // The third job never started, so it has no outcome, keeps "--" and stays checked.
    EXPECT_EQ(controller.progress().OutcomeOf(jobs.At(2)->id), std::nullopt);
    EXPECT_EQ(jobs.At(1)->statusText, "X");
    EXPECT_EQ(jobs.At(1)->statusReason, "Stopped by the user");
    EXPECT_EQ(jobs.At(2)->statusText, "--");
    EXPECT_TRUE(jobs.At(2)->checked) << "left for the next run";
    EXPECT_EQ(controller.SummaryText(), "1 converted, 1 stopped, 1 not started");
    EXPECT_EQ(runsStarted, 1);
    EXPECT_EQ(runsEnded, 1);
    // A stopped job leaves no output under its final name.
    EXPECT_FALSE(fs::exists(base() + "/out/b.wav"));
    EXPECT_FALSE(fs::exists(base() + "/out/c.wav"));
}

// The list's Status cell and the summary tell a skipped job from a converted
// or failed one; its tip names the file that was left alone.
TEST_F(RunControllerTest, ASkippedJobShowsSkippedInItsRowAndTheSummary) {
    addSource("a.wav", 0.5);
    addSource("b.wav", 0.5);
    fs::create_directories(base() + "/out");
    const std::string existing = base() + "/out/a.wav";
    std::ofstream(existing) << "theirs";
    RunOrder request = order();
    // The Skip rule leaves a file already at an output's un-numbered name untouched.
    request.settings.ExistingOutputs = static_cast<int>(ExistingOutputRule::Skip);

    ASSERT_EQ(controller.Start(request), std::nullopt);
    test::WaitUntilIdle(controller.engine());

    EXPECT_EQ(jobs.At(0)->statusText, "Skipped");
    // The row's reason quotes the path of the file that was left alone.
    EXPECT_EQ(jobs.At(0)->statusReason, "\"" + existing + "\" exists already");
    EXPECT_FALSE(jobs.At(0)->checked) << "done with, as a converted job is";
    EXPECT_EQ(jobs.At(1)->statusText, "OK");
    EXPECT_EQ(controller.progress().OutcomeOf(jobs.At(0)->id), JobOutcome::Skipped);
    EXPECT_EQ(controller.SummaryText(), "1 converted, 1 skipped");
    // The existing file still holds its own bytes after the run.
    EXPECT_EQ(test::ReadBytes(existing), "theirs");
}

}  // namespace
}  // namespace sonvera
