#include "SourceAdder.h"

#include "SourceProbe.h"
#include "SourceType.h"

namespace sonvera {

SourceAdder::SourceAdder(JobList &jobs, AudioComponents &components) : jobs_(jobs), components_(components) {}

bool SourceAdder::AddSourceFile(const std::string &path, bool skipUnsupported) {
    if (skipUnsupported && ClassifySourceType(path) == "UNSUPPORT") return false;
    std::optional<ConvertJob> job = ProbeSource(components_, path);
    if (!job) return false;
    jobs_.Append(std::move(*job));
    return true;
}

void SourceAdder::ScanFolder(const std::string &folder) {
    WalkFolder(folder, [this](const SourceCandidate &file) {
        AddSourceFile(file.path, true);
        return true;
    });
}

void SourceAdder::AddDropped(const std::vector<std::string> &paths) {
    std::vector<AddPath> items;
    for (const std::string &path : paths) items.push_back({path, AddMode::WalkOrSupported});
    ExpandAddPaths(items, [this](const SourceCandidate &file) {
        AddSourceFile(file.path, true);
        return true;
    });
}

}  // namespace sonvera
