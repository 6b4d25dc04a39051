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

    // Walks the folder and its subfolders depth first, in the order the file
    // system lists them. Links to folders are not followed, so a walk always
    // ends; folders that cannot be read are passed over.
    void ScanFolder(const std::string &folder);

    // Dropped paths: folders and unsupported files are skipped.
    void AddDropped(const std::vector<std::string> &paths);

private:
    bool probeDurationMs(const std::string &path, std::int64_t &durationMs);
    JobTags readTags(const std::string &path);

    JobList &jobs_;
    AudioComponents &components_;
};

}  // namespace sonvera
