#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "HookedComponents.h"
#include "TestSupport.h"
#include "app/ComponentLibraries.h"
#include "jobs/AddingEngine.h"
#include "jobs/SourceAdder.h"

namespace sonvera {
namespace {

namespace fs = std::filesystem;

class AddingEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::RegisterAllComponents();
        engine.SetComponentClasses(hooked.classes());
        QObject::connect(&engine, &AddingEngine::added, &engine, [this](const AddedBatch &batch) {
            ++batches;
            for (const ConvertJob &job : batch.jobs) added.push_back(job);
            refused.insert(refused.end(), batch.refused.begin(), batch.refused.end());
        });
    }
    std::string make(const std::string &relative) {
        const std::string path = dir.path().toStdString() + "/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        // One tone made, the others copied: the order tests need many files, not many encodings.
        if (tone.empty()) {
            tone = dir.path().toStdString() + "/tone.data";
            test::MakeTone(tone, 1.0, 22050, 1, {"-c:a", "pcm_s16le", "-f", "wav"});
        }
        fs::copy_file(tone, path);
        return path;
    }
    std::vector<std::string> addedPaths() const {
        std::vector<std::string> paths;
        for (const ConvertJob &job : added) paths.push_back(job.sourcePath);
        return paths;
    }
    // Holds the probe of every file whose name ends so until the checkpoint is released.
    void HoldAt(const std::string &name, test::Checkpoint &checkpoint) {
        holds.push_back({name, &checkpoint});
        hooked.hooks.beforeOpen = [this](const std::string &source) {
            {
                std::lock_guard lock(openedMutex);
                opened.push_back(source);
            }
            for (const auto &[ending, checkpoint] : holds)
                if (test::EndsWith(source, ending)) checkpoint->Arrive();
        };
    }
    // Every file a probe opened so far (once HoldAt was called), in order.
    std::vector<std::string> openedPaths() {
        std::lock_guard lock(openedMutex);
        return opened;
    }

    QTemporaryDir dir;
    std::string tone;
    test::HookedComponents hooked;
    std::vector<std::pair<std::string, test::Checkpoint *>> holds;
    std::mutex openedMutex;
    std::vector<std::string> opened;
    AddingEngine engine;
    std::vector<ConvertJob> added;
    std::vector<std::string> refused;
    int batches = 0;
};

// The first file is held in its probe while the second and third are probed
// by the other worker: nothing is delivered until the first is in.
TEST_F(AddingEngineTest, RowsComeInWalkOrderWhenALaterFileIsProbedFirst) {
    const std::string a = make("album/1 a.wav"), b = make("album/2 b.wav"), c = make("album/3 c.wav");
    test::Checkpoint first, third;
    HoldAt("1 a.wav", first);
    HoldAt("3 c.wav", third);
    engine.SetWorkerCount(2);
    ASSERT_TRUE(engine.Start({{dir.path().toStdString() + "/album", AddMode::WalkOrSupported}}));
    EXPECT_FALSE(engine.Start({})) << "one adding at a time";

    ASSERT_TRUE(first.WaitForArrivals());
    // The worker that is not held took the third file only after the second was probed.
    ASSERT_TRUE(third.WaitForArrivals());
    QCoreApplication::processEvents();
    EXPECT_EQ(batches, 0) << "the second file waits for the first";

    first.Release();
    third.Release();
    test::WaitUntilAdded(engine);
    EXPECT_EQ(addedPaths(), (std::vector<std::string>{a, b, c}));
    EXPECT_FALSE(engine.busy());
}

TEST_F(AddingEngineTest, CancelKeepsWhatWasDeliveredAndAddsNothingMore) {
    std::vector<std::string> files;
    for (const char *name : {"1.wav", "2.wav", "3.wav", "4.wav"}) files.push_back(make(std::string("set/") + name));
    test::Checkpoint third;
    HoldAt("3.wav", third);
    engine.SetWorkerCount(1);
    ASSERT_TRUE(engine.Start({{dir.path().toStdString() + "/set", AddMode::WalkOrSupported}}));
    ASSERT_TRUE(third.WaitForArrivals());
    QCoreApplication::processEvents();  // the two probed files are delivered
    ASSERT_EQ(addedPaths(), (std::vector<std::string>{files[0], files[1]}));

    engine.Cancel();
    third.Release();
    test::WaitUntilAdded(engine);
    EXPECT_EQ(addedPaths(), (std::vector<std::string>{files[0], files[1]}));
    EXPECT_TRUE(engine.cancelled());
    // A worker not told of the cancel goes on to the fourth file.
    EXPECT_EQ(openedPaths(), (std::vector<std::string>{files[0], files[1], files[2]}))
        << "no file is opened after the cancel";

    // The engine starts afresh afterwards.
    added.clear();
    engine.AddAndWait({{files[3], AddMode::AnyFile}});
    EXPECT_EQ(addedPaths(), std::vector<std::string>{files[3]});
}

// Unsupported and broken files, chosen or found by the walk, give the rows
// that adding in one stretch gives; chosen files that cannot be opened are
// reported.
TEST_F(AddingEngineTest, GivesTheRowsOfAddingInOneStretch) {
    const std::string root = dir.path().toStdString() + "/mixed";
    make("mixed/Track 10.wav");
    make("mixed/track 2.wav");
    make("mixed/Disc 9/b.wav");
    std::ofstream(root + "/readme.txt") << "passed over unopened";
    std::ofstream(root + "/Disc 9/broken.mp3") << "not audio";
    fs::create_directory_symlink(root + "/Disc 9", root + "/linked.mp3");
    const std::string chosenText = dir.path().toStdString() + "/notes.txt";
    std::ofstream(chosenText) << "x";
    const std::string chosenGood = make("chosen.wav");

    const std::vector<AddPath> request = {{chosenGood, AddMode::AnyFile},
                                          {chosenText, AddMode::AnyFile},
                                          {root, AddMode::WalkOrSupported},
                                          {chosenText, AddMode::WalkOrSupported},
                                          {chosenGood, AddMode::WalkOrSupported}};
    engine.SetWorkerCount(3);
    engine.AddAndWait(request);

    AudioComponents components;
    ASSERT_TRUE(CreateAudioComponents(components));
    JobList expected;
    SourceAdder adder(expected, components);
    adder.AddSourceFile(chosenGood, false);
    adder.AddSourceFile(chosenText, false);
    adder.ScanFolder(root);
    adder.AddDropped({chosenText, chosenGood});

    ASSERT_EQ(added.size(), static_cast<std::size_t>(expected.Count()));
    for (int i = 0; i < expected.Count(); ++i) {
        const ConvertJob &want = *expected.At(i);
        const ConvertJob &got = added[static_cast<std::size_t>(i)];
        EXPECT_EQ(got.sourcePath, want.sourcePath);
        EXPECT_EQ(got.durationText, want.durationText);
        EXPECT_EQ(got.sizeText, want.sizeText);
        EXPECT_EQ(got.tags.title, want.tags.title);
        EXPECT_EQ(got.relativeFolder, want.relativeFolder) << got.sourcePath;
    }
    EXPECT_EQ(expected.Count(), 5);
    EXPECT_EQ(expected.At(1)->relativeFolder, "Disc 9");
    EXPECT_EQ(refused, std::vector<std::string>{chosenText});
}

}  // namespace
}  // namespace sonvera
