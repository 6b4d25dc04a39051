#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "BenchClock.h"
#include "BenchCommands.h"
#include "BusyStretchWatch.h"
#include "app/ComponentLibraries.h"
#include "jobs/AddingEngine.h"
#include "jobs/JobList.h"

namespace sonvera::bench {

namespace {

// The window's thread should answer a user within this.
constexpr double kBusyStretchTargetMs = 50.0;

}  // namespace

int RunAdd(const std::vector<std::string> &args) {
    if (args.empty()) {
        std::fputs("sonvera-bench add: name at least one file or folder\n", stderr);
        return kUsageError;
    }
    AudioComponents components;
    if (!CreateAudioComponents(components)) return 1;
    JobList jobs;

    // The window's way: chosen files are tried whatever their type, folders
    // walked; the rows arrive in batches on this thread's event loop.
    std::vector<AddPath> paths;
    for (const std::string &path : args) {
        std::error_code ec;
        paths.push_back({path, std::filesystem::is_directory(path, ec) ? AddMode::WalkOrSupported : AddMode::AnyFile});
    }
    AddingEngine engine;
    bool everyFileAdded = true;
    QObject::connect(&engine, &AddingEngine::added, &engine, [&](const AddedBatch &batch) {
        for (const ConvertJob &job : batch.jobs) jobs.Append(job);
        for (const std::string &path : batch.refused) {
            std::fprintf(stderr, "not added: %s\n", path.c_str());
            everyFileAdded = false;
        }
    });
    double seconds = 0;
    Clock::time_point start;
    QEventLoop loop;
    QObject::connect(&engine, &AddingEngine::finished, &loop, [&] {
        seconds = SecondsBetween(start, Clock::now());
        loop.quit();
    });
    // Adding starts from the event loop, as a click on "Add Files" or "Add
    // Folder" does, and the loop ends once every source is in the list.
    QTimer::singleShot(0, &loop, [&] {
        start = Clock::now();
        engine.Start(std::move(paths));
    });
    BusyStretchWatch watch;
    watch.start();
    loop.exec();
    watch.stop();

    for (int i = 0; i < jobs.Count(); ++i) {
        const ConvertJob &job = *jobs.At(i);
        std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", job.sourcePath.c_str(), job.durationText.c_str(), job.sizeText.c_str(),
                    job.tags.title.c_str(), job.tags.artist.c_str(), job.tags.album.c_str());
    }
    std::printf("total\t%d jobs\t%.3f s\n", jobs.Count(), seconds);
    const double longestMs = watch.longestSeconds() * 1000.0;
    std::printf("longest busy stretch\t%.1f ms\ttarget at most %.0f ms\t%s\n", longestMs, kBusyStretchTargetMs,
                longestMs <= kBusyStretchTargetMs ? "ok" : "FAIL");
    std::printf("peak memory\t%.1f MB\n", PeakMemoryMB());
    return everyFileAdded ? 0 : 1;
}

}  // namespace sonvera::bench
