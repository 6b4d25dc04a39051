// What adding names when it cannot take a file or a folder, and what it
// leaves out of a walk.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>

#include "FileSystemFaults.h"
#include "TestSupport.h"
#include "UnaddableSources.h"
#include "app/ComponentLibraries.h"
#include "jobs/AddingEngine.h"
#include "jobs/SourceAdder.h"

namespace sonvera {

inline void PrintTo(const AddFailure &failure, std::ostream *out) { *out << failure.path << ": " << failure.reason; }

namespace {

namespace fs = std::filesystem;

struct Added {
    std::vector<std::string> paths;
    std::vector<AddFailure> failures;
    std::vector<std::string> refused;
};

// Adds as the window and the command line do, on the calling thread's event loop.
Added AddWithEngine(std::vector<AddPath> paths, const std::string &outputFolder = {}) {
    Added result;
    AddingEngine engine;
    QObject::connect(&engine, &AddingEngine::added, &engine, [&result](const AddedBatch &batch) {
        for (const ConvertJob &job : batch.jobs) result.paths.push_back(job.sourcePath);
        result.failures.insert(result.failures.end(), batch.failures.begin(), batch.failures.end());
        result.refused.insert(result.refused.end(), batch.refused.begin(), batch.refused.end());
    });
    engine.AddAndWait(std::move(paths), outputFolder);
    return result;
}

class AddingFailuresTest : public ::testing::Test {
protected:
    void SetUp() override { test::RegisterAllComponents(); }
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
};

// Each one is named with what happened to it, whether a walk found it or it
// was given on its own; files of other types are passed over unnamed.
TEST_F(AddingFailuresTest, EverySourceThatCannotBeAddedIsNamedWithWhatHappened) {
    const test::UnaddableAlbum album = test::MakeUnaddableAlbum(base + "/album");
    std::vector<AddPath> alone;
    for (const test::Unaddable &refused : album.refused)
        alone.push_back({refused.path, fs::is_directory(refused.path) ? AddMode::WalkOrSupported : AddMode::AnyFile});
    Added walked, given;
    std::vector<AddFailure> inOneStretch;
    // Root would read the locked file and folder anyway; adding runs without that power.
    const std::string skipped = test::runWithPermissionsApplied([&] {
        walked = AddWithEngine({{album.folder, AddMode::WalkOrSupported}});
        given = AddWithEngine(alone);
        AudioComponents components;
        ASSERT_TRUE(CreateAudioComponents(components));
        JobList jobs;
        SourceAdder adder(jobs, components);
        adder.ScanFolder(album.folder);
        inOneStretch = adder.failures();
    });
    test::UnlockUnaddableAlbum(album);
    if (!skipped.empty()) GTEST_SKIP() << skipped;

    EXPECT_EQ(walked.paths, std::vector<std::string>{album.good});
    ASSERT_EQ(walked.failures.size(), album.refused.size()) << ::testing::PrintToString(walked.failures);
    for (std::size_t i = 0; i < album.refused.size(); ++i) {
        EXPECT_EQ(walked.failures[i].path, album.refused[i].path);
        EXPECT_TRUE(test::ReasonMatches(walked.failures[i].reason, album.refused[i]))
            << walked.failures[i].path << ": " << walked.failures[i].reason;
    }
    EXPECT_TRUE(walked.refused.empty()) << "nothing was chosen";

    EXPECT_TRUE(given.paths.empty());
    EXPECT_EQ(given.failures, walked.failures);
    EXPECT_EQ(inOneStretch, walked.failures);
}

// The output folder of a run inside the folder it converts: each run would
// add the outputs of the one before. However the folder is spelled, the walk
// leaves it out, and nothing else.
TEST_F(AddingFailuresTest, TheOutputFolderIsLeftOutOfTheWalkHoweverItIsSpelled) {
    const std::string lib = base + "/lib";
    const std::string source = lib + "/a.wav";
    fs::create_directories(lib);
    test::MakeTone(source, 0.2, 8000, 1, {"-c:a", "pcm_s16le"});
    for (const char *copy : {"/out/a.wav", "/out/Artist/b.wav", "/outside/c.wav", "/Artist/out/d.wav"}) {
        fs::create_directories(fs::path(lib + copy).parent_path());
        fs::copy_file(source, lib + copy);
    }
    fs::create_directory_symlink(lib + "/out", base + "/out link");
    fs::create_directory_symlink(lib, base + "/lib link");

    const struct {
        const char *name;
        std::string walked;
        std::string output;
        std::vector<std::string> expected;
    } cases[] = {
        {"as given", lib, lib + "/out", {"/Artist/out/d.wav", "/a.wav", "/outside/c.wav"}},
        {"with a trailing slash", lib, lib + "/out/", {"/Artist/out/d.wav", "/a.wav", "/outside/c.wav"}},
        {"through a link", lib, base + "/out link/", {"/Artist/out/d.wav", "/a.wav", "/outside/c.wav"}},
        {"walked through a link",
         base + "/lib link",
         lib + "/./out",
         {"/Artist/out/d.wav", "/a.wav", "/outside/c.wav"}},
        {"deeper", lib, lib + "/Artist/out", {"/a.wav", "/out/a.wav", "/out/Artist/b.wav", "/outside/c.wav"}},
        {"elsewhere",
         lib,
         base + "/elsewhere",
         {"/Artist/out/d.wav", "/a.wav", "/out/a.wav", "/out/Artist/b.wav", "/outside/c.wav"}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> expected;
        for (const std::string &file : c.expected) expected.push_back(c.walked + file);
        std::sort(expected.begin(), expected.end());
        Added added = AddWithEngine({{c.walked, AddMode::WalkOrSupported}}, c.output);
        std::sort(added.paths.begin(), added.paths.end());
        EXPECT_EQ(added.paths, expected) << c.name;
        EXPECT_TRUE(added.failures.empty()) << c.name;
    }
}

}  // namespace
}  // namespace sonvera
