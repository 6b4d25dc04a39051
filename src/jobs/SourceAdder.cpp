/*
 * Adds sources to the job list by single path, folder walk or drop, all through AddCandidate. It
 * probes each candidate, appends every job it gives, and records any failure in failures_ with its
 * path.
 */
#include "SourceAdder.h"

#include "CueJobs.h"
#include "SourceType.h"

namespace sonvera {

SourceAdder::SourceAdder(JobList &jobs, AudioComponents &components) : jobs_(jobs), components_(components) {}

bool SourceAdder::AddSourceFile(const std::string &path, bool skipUnsupported) {
    // A path that ClassifySourceType calls "UNSUPPORT" is passed over here without recording a
    // failure.
    if (skipUnsupported && ClassifySourceType(path) == "UNSUPPORT") return false;
    return AddCandidate({path, true, {}, {}});
}

bool SourceAdder::AddCandidate(const SourceCandidate &file) {
    // A candidate that arrives with a failure already set is not probed and is recorded as it is.
    std::string failure = file.failure;
    std::vector<ConvertJob> jobs;
    if (failure.empty()) jobs = ProbeSourceJobs(components_, file.path, &failure);
    if (jobs.empty()) {
        failures_.push_back({file.path, failure});
        return false;
    }
    for (ConvertJob &job : jobs) {
        // Every track of a cue sheet gets the candidate's relative folder.
        job.relativeFolder = file.relativeFolder;
        jobs_.Append(std::move(job));
    }
    return true;
}

void SourceAdder::ScanFolder(const std::string &folder) {
    WalkFolder(folder, [this](const SourceCandidate &file) {
        AddCandidate(file);
        return true;
    });
}

void SourceAdder::AddDropped(const std::vector<std::string> &paths) {
    std::vector<AddPath> items;
    for (const std::string &path : paths) items.push_back({path, AddMode::WalkOrSupported});
    ExpandAddPaths(items, [this](const SourceCandidate &file) {
        AddCandidate(file);
        return true;
    });
}

}  // namespace sonvera
