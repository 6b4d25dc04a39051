// The engine on its own, without a job list or a window: what it starts, in
// which order, how many at once, and how a stop ends them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "HookedComponents.h"
#include "ReadFaults.h"
#include "TestSupport.h"
#include "components/ComponentError.h"
#include "conversion/ConversionEngine.h"

namespace sonvera {
namespace {

namespace fs = std::filesystem;

// How many threads of this process have that name.
int ThreadsNamed(const std::string &name) {
    int count = 0;
    for (const auto &task : fs::directory_iterator("/proc/self/task")) {
        std::string comm = test::ReadBytes(task.path().string() + "/comm");
        if (!comm.empty() && comm.back() == '\n') comm.pop_back();
        count += comm == name;
    }
    return count;
}

// Every file below the folder, as paths relative to it.
std::vector<std::string> Tree(const std::string &folder) {
    std::vector<std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

class ConversionEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::RegisterAllComponents();
        engine.SetComponentClasses(hooked.classes());
        request.settings.SetFilePath(base() + "/no-such-param.ini");
        request.settings.Load();
        request.outputFolder = base() + "/out/";
        fs::create_directories(request.outputFolder);
        QObject::connect(&engine, &ConversionEngine::jobStarted, [this](std::uint64_t id) { started.push_back(id); });
        QObject::connect(&engine, &ConversionEngine::jobFinished,
                         [this](const JobResult &result) { results[result.id] = result; });
    }
    void TearDown() override {
        held.Release();
        for (test::Checkpoint &gate : gates) gate.Release();
    }
    std::string base() const { return dir.path().toStdString(); }

    // A WAV source of that length in a folder of its own, as the next job.
    void AddJob(const std::string &folder, double seconds, const std::string &name = "same.wav") {
        const std::string path = base() + "/in/" + folder + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        test::MakeTone(path, seconds, 44100, 2, {"-c:a", "pcm_s16le"});
        EngineJob job;
        job.id = 100 + request.jobs.size();
        job.sourcePath = path;
        job.tags.title = folder;
        request.jobs.push_back(job);
    }
    std::vector<std::uint64_t> Ids(std::size_t count) const {
        std::vector<std::uint64_t> ids;
        for (std::size_t i = 0; i < count; ++i) ids.push_back(request.jobs[i].id);
        return ids;
    }
    // Every job waits before reading that block until `held` is released.
    void HoldAtBlock(int block) {
        hooked.hooks.beforeRead = [this, block](const std::string &, int at) {
            if (at == block) held.Arrive();
        };
    }

    QTemporaryDir dir;
    test::HookedComponents hooked;
    ConversionEngine engine;
    RunRequest request;
    test::Checkpoint held;
    test::Checkpoint gates[2];
    std::vector<std::uint64_t> started;
    std::map<std::uint64_t, JobResult> results;
};

TEST_F(ConversionEngineTest, JobsRunSeveralAtOnceStartInListOrderAndAllFinish) {
    const double seconds[] = {1.0, 1.5, 2.0, 2.5, 3.0};
    for (int i = 0; i < 5; ++i) AddJob("job" + std::to_string(i), seconds[i]);
    request.jobsAtOnce = 2;
    HoldAtBlock(0);

    ASSERT_TRUE(engine.Start(request));
    EXPECT_EQ(engine.state(), ConversionEngine::State::Running);
    EXPECT_FALSE(engine.Start(request)) << "one run at a time";
    // Every worker takes a job and is held at its first block: the jobs
    // started meanwhile are the jobs that run at once.
    const int workers = ThreadsNamed(kWorkerThreadName);
    ASSERT_TRUE(held.WaitForArrivals(workers));
    QCoreApplication::processEvents();
    EXPECT_EQ(workers, 2);
    EXPECT_EQ(started, Ids(2)) << "two at once, no more";
    held.Release();
    test::WaitUntilIdle(engine);

    EXPECT_EQ(started, Ids(5));
    ASSERT_EQ(results.size(), 5u);
    // Same source names: the outputs are numbered in list order, whichever job ends first.
    const char *const names[] = {"same.mp3", "same_1.mp3", "same_2.mp3", "same_3.mp3", "same_4.mp3"};
    for (int i = 0; i < 5; ++i) {
        const JobResult &result = results[request.jobs[i].id];
        EXPECT_EQ(result.outcome, JobOutcome::Converted) << i << ": " << result.reason;
        EXPECT_EQ(result.outputPath, request.outputFolder + names[i]) << i;
        test::ProbeResult probe = test::Probe(result.outputPath);
        EXPECT_NEAR(probe.duration, seconds[i], 0.1) << i;
        EXPECT_EQ(probe.tags["title"], "job" + std::to_string(i)) << i;
    }
}

TEST_F(ConversionEngineTest, AStopEndsEveryRunningJobAfterItsBlockAndStartsNoOther) {
    for (int i = 0; i < 5; ++i) AddJob("job" + std::to_string(i), 3.0);
    request.jobsAtOnce = 3;
    HoldAtBlock(1);

    ASSERT_TRUE(engine.Start(request));
    ASSERT_TRUE(held.WaitForArrivals(3));
    engine.Stop();
    EXPECT_EQ(engine.state(), ConversionEngine::State::Stopping);
    held.Release();
    test::WaitUntilIdle(engine);

    EXPECT_EQ(engine.state(), ConversionEngine::State::Idle);
    EXPECT_EQ(started, Ids(3));
    ASSERT_EQ(results.size(), 3u);
    for (const std::uint64_t id : Ids(3)) {
        EXPECT_EQ(results[id].outcome, JobOutcome::Stopped) << id;
        EXPECT_EQ(results[id].reason, "Stopped by the user") << id;
    }
}

// However a job ends early, its output is closed while it is still there to
// close, and then removed: nothing is left open, nothing half-written stays.
TEST_F(ConversionEngineTest, AJobThatEndsEarlyClosesItsOutputBeforeRemovingIt) {
    enum class End { Stopped, WriteFails, ReadFails };
    for (const End end : {End::Stopped, End::WriteFails, End::ReadFails}) {
        SCOPED_TRACE(static_cast<int>(end));
        request.jobs.clear();
        results.clear();
        started.clear();
        AddJob("early" + std::to_string(static_cast<int>(end)), 3.0);
        std::vector<bool> outputThereWhenClosed;
        hooked.hooks.beforeClose = [&](const std::string &output) {
            outputThereWhenClosed.push_back(fs::exists(output));
        };
        hooked.hooks.beforeWrite = [end](const std::string &, int block) {
            if (end == End::WriteFails && block == 1)
                throw ComponentError(hr::E_FAIL_, "AudioFile2", "the disk refuses the block");
        };
        test::Checkpoint atSecondBlock;
        hooked.hooks.beforeRead = [&atSecondBlock, end](const std::string &, int block) {
            if (block != 1) return;
            if (end == End::ReadFails) throw ComponentError(hr::E_FAIL_, "AudioFile2", "the source refuses the block");
            if (end == End::Stopped) atSecondBlock.Arrive();
        };

        ASSERT_TRUE(engine.Start(request));
        if (end == End::Stopped) {
            ASSERT_TRUE(atSecondBlock.WaitForArrivals());
            engine.Stop();
            atSecondBlock.Release();
        }
        test::WaitUntilIdle(engine);

        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results.begin()->second.outcome, end == End::Stopped ? JobOutcome::Stopped : JobOutcome::Failed);
        EXPECT_EQ(outputThereWhenClosed, std::vector<bool>{true}) << "closed once, before it was removed";
        EXPECT_EQ(Tree(request.outputFolder), std::vector<std::string>{}) << "nothing is left";
    }
}

// A job that fails keeps its name taken: the names follow the list order
// alone, however many jobs run at once and whenever the failure comes.
TEST_F(ConversionEngineTest, OutputNamesAreTheSameWhateverTheJobsAtOnce) {
    AddJob("x", 1.0, "a.wav");
    test::WriteBytes(request.jobs[0].sourcePath, "");  // fails as soon as it is opened
    AddJob("y", 1.0, "a.wav");
    AddJob("z", 1.5, "a.wav");
    const auto namesWith = [this](int jobsAtOnce) {
        request.jobsAtOnce = jobsAtOnce;
        request.outputFolder = base() + "/out" + std::to_string(jobsAtOnce) + "/";
        fs::create_directories(request.outputFolder);
        results.clear();
        EXPECT_TRUE(engine.Start(request));
        test::WaitUntilIdle(engine);
        std::vector<std::string> names;
        for (const EngineJob &job : request.jobs) {
            const JobResult &result = results[job.id];
            names.push_back(OutcomeText(result.outcome) + std::string(" ") +
                            fs::path(result.outputPath).filename().string());
        }
        EXPECT_EQ(Tree(request.outputFolder), (std::vector<std::string>{"a_1.mp3", "a_2.mp3"}));
        return names;
    };
    const std::vector<std::string> oneAtOnce = namesWith(1);

    // Two at once: the first job fails only once the second has its name,
    // and the second goes on only once the third has its name too.
    hooked.hooks.beforeOpen = [this](const std::string &source) {
        if (source == request.jobs[0].sourcePath) gates[0].Arrive();
        if (source == request.jobs[1].sourcePath) gates[0].Release();
        if (source == request.jobs[2].sourcePath) gates[1].Release();
    };
    hooked.hooks.beforeRead = [this](const std::string &source, int block) {
        if (block == 0 && source == request.jobs[1].sourcePath) gates[1].Arrive();
    };
    EXPECT_EQ(namesWith(2), oneAtOnce);
    EXPECT_EQ(oneAtOnce, (std::vector<std::string>{"X ", "OK a_1.mp3", "OK a_2.mp3"}));
}

// With the folder tree kept, each output goes to the folders its source lay
// in below the added folder: made as the jobs come, rid of what a killed run
// left there, numbered each on its own, and never outside the output folder.
TEST_F(ConversionEngineTest, KeptFoldersAreMadeAsJobsComeAndNumberedEachOnItsOwn) {
    request.settings.KeepFolderTree = 1;
    request.jobsAtOnce = 2;
    const struct {
        const char *source;
        const char *relative;
        double seconds;
        const char *output;
    } cases[] = {
        {"lib/A/One", "A/One", 0.5, "A/One/Intro.mp3"},
        {"other/A/One", "A/One", 0.7, "A/One/Intro_1.mp3"},
        {"lib/B", "B", 0.9, "B/Intro.mp3"},
        {"lib", "", 1.1, "Intro.mp3"},
        {"up", "../../up", 1.3, "Intro_1.mp3"},
        {"lib/Blocked/Deep", "Blocked/Deep", 1.5, nullptr},
    };
    for (const auto &c : cases) {
        AddJob(c.source, c.seconds, "Intro.wav");
        request.jobs.back().relativeFolder = c.relative;
    }
    const std::string stale = request.outputFolder + "A/One/.Intro.sonvera-part-1-1.mp3";
    fs::create_directories(request.outputFolder + "A/One");
    test::WriteBytes(stale, "left by a killed run");
    test::WriteBytes(request.outputFolder + "Blocked", "a file where a folder should go");

    ASSERT_TRUE(engine.Start(request));
    test::WaitUntilIdle(engine);

    std::vector<std::string> outputs = {"Blocked"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const JobResult &result = results[request.jobs[i].id];
        if (!cases[i].output) {
            EXPECT_EQ(result.outcome, JobOutcome::Failed);
            EXPECT_EQ(
                result.reason.rfind("Cannot create the folder \"" + request.outputFolder + "Blocked/Deep/\": ", 0), 0u)
                << result.reason;
            continue;
        }
        ASSERT_EQ(result.outcome, JobOutcome::Converted) << cases[i].source << ": " << result.reason;
        EXPECT_EQ(result.outputPath, request.outputFolder + cases[i].output);
        EXPECT_NEAR(test::Probe(result.outputPath).duration, cases[i].seconds, 0.1) << cases[i].output;
        outputs.push_back(cases[i].output);
    }
    std::sort(outputs.begin(), outputs.end());
    EXPECT_EQ(Tree(request.outputFolder), outputs) << "the temporary a killed run left is gone";
}

// A disk that fails part-way through a source: the job ends "X" with the
// place of the failure, nothing of it is left, and the next job converts.
TEST_F(ConversionEngineTest, AReadErrorOfTheDiskFailsTheJobAndLeavesNothing) {
    AddJob("bad", 4.0, "a.wav");
    AddJob("good", 1.0, "b.wav");
    const std::string bytes = test::ReadBytes(request.jobs[0].sourcePath);
    const auto data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    // The first 2.5 s of 16-bit stereo read well.
    test::ScopedReadFault fault(request.jobs[0].sourcePath, static_cast<std::int64_t>(data + 8 + 44100 * 4 * 5 / 2));

    ASSERT_TRUE(engine.Start(request));
    test::WaitUntilIdle(engine);

    EXPECT_GT(fault.failedReads(), 0);
    const JobResult &bad = results[request.jobs[0].id];
    EXPECT_EQ(bad.outcome, JobOutcome::Failed);
    EXPECT_EQ(bad.reason, "Read error at 00:00:02.5: Input/output error");
    EXPECT_TRUE(bad.outputPath.empty());
    EXPECT_EQ(results[request.jobs[1].id].outcome, JobOutcome::Converted) << results[request.jobs[1].id].reason;
    EXPECT_EQ(Tree(request.outputFolder), std::vector<std::string>{"b.mp3"});
}

// Names taken by another program while the jobs ran are chosen again when
// the outputs are published, by two jobs at the same moment: each gets a
// name of its own and the other program's files stay as they were.
TEST_F(ConversionEngineTest, JobsPublishingAtOnceChooseTheirNamesAgainWithoutAClash) {
    AddJob("x", 1.0, "a.wav");
    AddJob("y", 1.0, "a.wav");
    request.jobsAtOnce = 2;
    // By the time a job opens its source it has its name; once both have
    // theirs the other program takes them, and both jobs wait to publish together.
    test::Checkpoint named, beforePublish;
    hooked.hooks.beforeOpen = [&named](const std::string &) { named.Arrive(); };
    hooked.hooks.beforeClose = [&beforePublish](const std::string &) { beforePublish.Arrive(); };

    ASSERT_TRUE(engine.Start(request));
    ASSERT_TRUE(named.WaitForArrivals(2));
    for (const char *name : {"a.mp3", "a_1.mp3"}) test::WriteBytes(request.outputFolder + name, "theirs");
    named.Release();
    ASSERT_TRUE(beforePublish.WaitForArrivals(2));
    beforePublish.Release();
    test::WaitUntilIdle(engine);

    std::set<std::string> published;
    for (const EngineJob &job : request.jobs) {
        const JobResult &result = results[job.id];
        EXPECT_EQ(result.outcome, JobOutcome::Converted) << result.reason;
        published.insert(fs::path(result.outputPath).filename().string());
        EXPECT_NEAR(test::Probe(result.outputPath).duration, 1.0, 0.1);
    }
    EXPECT_EQ(published, (std::set<std::string>{"a_2.mp3", "a_3.mp3"}));
    for (const char *name : {"a.mp3", "a_1.mp3"}) EXPECT_EQ(test::ReadBytes(request.outputFolder + name), "theirs");
}

// Sources this run opened, whichever worker opened them (outputs read back are left out).
class OpenedSources {
public:
    explicit OpenedSources(test::HookedComponents &hooked, const std::string &sourceFolder) {
        hooked.hooks.beforeOpen = [this, sourceFolder](const std::string &path) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (path.starts_with(sourceFolder)) opened_.insert(path);
        };
    }
    std::set<std::string> opened() {
        std::lock_guard<std::mutex> lock(mutex_);
        return opened_;
    }

private:
    std::mutex mutex_;
    std::set<std::string> opened_;
};

// With the rule to skip, a job whose output name a file has ends "skipped"
// without reading its source, and the file stays as it was. A name a job of
// the run was given is numbered past as ever, however soon that job ends.
TEST_F(ConversionEngineTest, ASkippedJobReadsNothingAndLeavesTheFileAsItWas) {
    request.settings.ExistingOutputs = static_cast<int>(ExistingOutputRule::Skip);
    request.jobsAtOnce = 2;
    AddJob("x", 1.0, "a.wav");
    AddJob("y", 1.0, "b.wav");
    AddJob("z", 1.0, "a.wav");
    AddJob("w", 1.2, "b.wav");
    test::WriteBytes(request.outputFolder + "a.mp3", "theirs");
    OpenedSources sources(hooked, base() + "/in/");

    ASSERT_TRUE(engine.Start(request));
    test::WaitUntilIdle(engine);

    const struct {
        JobOutcome outcome;
        const char *output;
    } expected[] = {{JobOutcome::Skipped, "a.mp3"},
                    {JobOutcome::Converted, "b.mp3"},
                    {JobOutcome::Skipped, "a.mp3"},
                    {JobOutcome::Converted, "b_1.mp3"}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const JobResult &result = results[request.jobs[i].id];
        EXPECT_EQ(result.outcome, expected[i].outcome) << i << ": " << result.reason;
        EXPECT_EQ(result.outputPath, request.outputFolder + expected[i].output) << i;
    }
    EXPECT_EQ(results[request.jobs[0].id].reason, "\"" + request.outputFolder + "a.mp3\" exists already");
    EXPECT_EQ(OutcomeText(JobOutcome::Skipped), std::string("Skipped"));
    EXPECT_EQ(started, Ids(4)) << "a skipped job starts and ends as any other";
    EXPECT_EQ(sources.opened(), (std::set<std::string>{request.jobs[1].sourcePath, request.jobs[3].sourcePath}));
    EXPECT_EQ(test::ReadBytes(request.outputFolder + "a.mp3"), "theirs");
    EXPECT_NEAR(test::Probe(request.outputFolder + "b_1.mp3").duration, 1.2, 0.1);
    EXPECT_EQ(Tree(request.outputFolder), (std::vector<std::string>{"a.mp3", "b.mp3", "b_1.mp3"}));
}

// With the rule to overwrite, the file is replaced by a rename once the
// output is whole: whoever holds the old file open still reads it whole.
// Neither a source of the run nor an output it wrote is replaced.
TEST_F(ConversionEngineTest, AnOverwritingJobReplacesTheFileOnlyWithAWholeOutput) {
    request.settings.ExistingOutputs = static_cast<int>(ExistingOutputRule::Overwrite);
    request.jobsAtOnce = 2;
    AddJob("x", 1.0, "a.wav");
    AddJob("y", 1.5, "a.wav");
    // A source in the output folder, to be converted to the format it has.
    const std::string inPlace = request.outputFolder + "c.mp3";
    test::MakeTone(inPlace, 0.5, 44100, 2);
    const std::string inPlaceBytes = test::ReadBytes(inPlace);
    request.jobs.push_back({200, inPlace, {}, "", -1});
    test::WriteBytes(request.outputFolder + "a.mp3", "theirs");
    std::ifstream heldOpen(request.outputFolder + "a.mp3");

    ASSERT_TRUE(engine.Start(request));
    test::WaitUntilIdle(engine);

    const std::pair<const char *, double> expected[] = {{"a.mp3", 1.0}, {"a_1.mp3", 1.5}, {"c_1.mp3", 0.5}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const JobResult &result = results[request.jobs[i].id];
        ASSERT_EQ(result.outcome, JobOutcome::Converted) << i << ": " << result.reason;
        EXPECT_EQ(result.outputPath, request.outputFolder + expected[i].first) << i;
        EXPECT_NEAR(test::Probe(result.outputPath).duration, expected[i].second, 0.1) << i;
    }
    EXPECT_EQ(test::Probe(request.outputFolder + "a.mp3").tags["title"], "x");
    std::string old;
    std::getline(heldOpen, old);
    EXPECT_EQ(old, "theirs") << "replaced by another file, not rewritten";
    EXPECT_TRUE(test::ReadBytes(inPlace) == inPlaceBytes) << "a source is never replaced";
    EXPECT_EQ(Tree(request.outputFolder), (std::vector<std::string>{"a.mp3", "a_1.mp3", "c.mp3", "c_1.mp3"}));
}

// However an overwriting job ends early, the file it was to replace stays as
// it was and nothing of the job is left; a source that ends before its
// header says does not replace a whole file with part of one.
TEST_F(ConversionEngineTest, AnOverwritingJobThatEndsEarlyLeavesTheFileAsItWas) {
    request.settings.ExistingOutputs = static_cast<int>(ExistingOutputRule::Overwrite);
    enum class End { Stopped, WriteFails, TagsFail, SourceCutOff };
    const struct {
        End end;
        JobOutcome outcome;
        const char *reason;
    } cases[] = {
        {End::Stopped, JobOutcome::Stopped, "Stopped by the user"},
        {End::WriteFails, JobOutcome::Failed, "the disk refuses the block"},
        {End::TagsFail, JobOutcome::Failed, "The tags could not be written: "},
        {End::SourceCutOff, JobOutcome::Failed, " of the 00:00:03.0 its header announces; \""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.end));
        request.jobs.clear();
        results.clear();
        AddJob("early" + std::to_string(static_cast<int>(c.end)), 3.0, "a.wav");
        const std::string existing = request.outputFolder + "a.mp3";
        test::WriteBytes(existing, "theirs");
        if (c.end == End::SourceCutOff) fs::resize_file(request.jobs[0].sourcePath, 44 + 44100 * 4 * 3 / 2);
        hooked.hooks.beforeWrite = [&c](const std::string &, int block) {
            if (c.end == End::WriteFails && block == 1)
                throw ComponentError(hr::E_FAIL_, "AudioFile2", "the disk refuses the block");
        };
        hooked.hooks.beforeSaveTags = [&c](const std::string &) {
            if (c.end == End::TagsFail) throw ComponentError(hr::E_FAIL_, "DuvuvAraruruzeze2", "no room for tags");
        };
        test::Checkpoint atSecondBlock;
        hooked.hooks.beforeRead = [&atSecondBlock, &c](const std::string &, int block) {
            if (block == 1 && c.end == End::Stopped) atSecondBlock.Arrive();
        };

        ASSERT_TRUE(engine.Start(request));
        if (c.end == End::Stopped) {
            ASSERT_TRUE(atSecondBlock.WaitForArrivals());
            engine.Stop();
            atSecondBlock.Release();
        }
        test::WaitUntilIdle(engine);

        ASSERT_EQ(results.size(), 1u);
        const JobResult &result = results.begin()->second;
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
        EXPECT_TRUE(c.end != End::SourceCutOff || result.reason.ends_with(existing + "\" was left as it was"));
        EXPECT_TRUE(result.outputPath.empty()) << result.outputPath;
        EXPECT_TRUE(test::ReadBytes(existing) == "theirs") << "the file stays as it was";
        EXPECT_EQ(Tree(request.outputFolder), std::vector<std::string>{"a.mp3"}) << "nothing of the job is left";
    }
}

TEST_F(ConversionEngineTest, ARunWithoutJobsEndsAtOnce) {
    int ended = 0;
    QObject::connect(&engine, &ConversionEngine::runEnded, [&] { ++ended; });
    ASSERT_TRUE(engine.Start(request));
    test::WaitUntilIdle(engine);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(started.empty());
}

}  // namespace
}  // namespace sonvera
