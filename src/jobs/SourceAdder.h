#pragma once

#include <string>
#include <vector>

#include "JobList.h"
#include "components/AudioComponents.h"

namespace sonvera {

// Turns source files into jobs: probes each with the reader that fits its
// type, reads its tags and appends it to the job list.
class SourceAdder {
public:
    SourceAdder(JobList &jobs, AudioComponents &components);

    // Adds one job, or nothing when the file cannot be opened or its duration
    // read. With skipUnsupported, files of unknown type are not even opened.
    bool AddSourceFile(const std::string &path, bool skipUnsupported);

    // Walks the folder and its subfolders depth first, each folder's entries
    // sorted by name with numbers in natural order ("2" before "10"). Links to folders are not followed, so a walk always
    // ends; folders that cannot be read are passed over.
    void ScanFolder(const std::string &folder);

    // Dropped paths, in their order: files of a supported type are added,
    // folders walked as ScanFolder walks them.
    void AddDropped(const std::vector<std::string> &paths);
    // Whether AddDropped could add anything from these paths: a file of a
    // supported type among them, or in one of the folders. Stops at the first.
    static bool HoldsSomethingToAdd(const std::vector<std::string> &paths);

private:
    bool probeDurationMs(const std::string &path, std::int64_t &durationMs);
    JobTags readTags(const std::string &path);

    JobList &jobs_;
    AudioComponents &components_;
};

}  // namespace sonvera
