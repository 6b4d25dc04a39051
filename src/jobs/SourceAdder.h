#pragma once

#include <string>
#include <vector>

#include "JobList.h"
#include "SourceWalk.h"
#include "components/AudioComponents.h"

namespace sonvera {

// Adds sources to a job list in one stretch on the calling thread, with the
// given components: for programs and tests that have no window to keep
// answering. The window adds through AddingEngine, by the same rules.
class SourceAdder {
public:
    SourceAdder(JobList &jobs, AudioComponents &components);

    // Adds one job, or nothing when the file cannot be opened or its duration
    // read. With skipUnsupported, files of unknown type are not even opened.
    bool AddSourceFile(const std::string &path, bool skipUnsupported);

    // Adds the files of the folder in the order WalkFolder visits them.
    void ScanFolder(const std::string &folder);

    // Dropped paths, in their order: files of a supported type are added,
    // folders walked as ScanFolder walks them.
    void AddDropped(const std::vector<std::string> &paths);
    static bool HoldsSomethingToAdd(const std::vector<std::string> &paths) {
        return sonvera::HoldsSomethingToAdd(paths);
    }

    // What could not be added so far, and why, in the order it was met.
    const std::vector<AddFailure> &failures() const { return failures_; }

private:
    bool AddCandidate(const SourceCandidate &file);

    JobList &jobs_;
    AudioComponents &components_;
    std::vector<AddFailure> failures_;
};

}  // namespace sonvera
