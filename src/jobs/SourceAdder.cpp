#include "SourceAdder.h"

#include <filesystem>

#include "JobFormat.h"
#include "SourceReader.h"
#include "SourceType.h"

namespace sonvera {

namespace fs = std::filesystem;

SourceAdder::SourceAdder(JobList &jobs, AudioComponents &components) : jobs_(jobs), components_(components) {}

bool SourceAdder::probeDurationMs(const std::string &path, std::int64_t &durationMs) {
    SourceReader reader = SourceReader::ForPath(components_, path);
    try {
        reader.Open(path);
        durationMs = reader.DurationMs();
        reader.Close();
        return true;
    } catch (const ComponentError &) {
        reader.CloseQuietly();
        return false;
    }
}

JobTags SourceAdder::readTags(const std::string &path) {
    JobTags tags;
    try {
        auto &t = *components_.tags.operator->();
        t.Open(path);
        tags.title = t.Title();
        tags.album = t.Album();
        tags.artist = t.Artist();
        tags.comments = t.Comments();
        tags.genre = t.Genre();
        tags.year = t.Year();
        tags.track = t.Track();
    } catch (const ComponentError &) {
        // The audio is readable; the job goes in with empty tags.
        tags = JobTags{};
    }
    return tags;
}

bool SourceAdder::AddSourceFile(const std::string &path, bool skipUnsupported) {
    const std::string type = ClassifySourceType(path);
    if (skipUnsupported && type == "UNSUPPORT") return false;
    std::int64_t durationMs = 0;
    if (!probeDurationMs(path, durationMs)) return false;

    ConvertJob job;
    job.sourcePath = path;
    job.durationText = FormatDuration(static_cast<double>(durationMs / 1000));
    job.sizeText = FormatSizeMB(GetSourceFileSize(path));
    job.tags = readTags(path);
    jobs_.Append(std::move(job));
    return true;
}

void SourceAdder::ScanFolder(const std::string &folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::directory_entry &entry = *it;
        std::error_code typeError;
        if (entry.is_directory(typeError) && !entry.is_symlink(typeError))
            ScanFolder(entry.path().string());
        else
            AddSourceFile(entry.path().string(), true);
    }
}

void SourceAdder::AddDropped(const std::vector<std::string> &paths) {
    for (const std::string &path : paths) {
        std::error_code ec;
        if (fs::is_directory(path, ec))
            ScanFolder(path);
        else
            AddSourceFile(path, true);
    }
}

namespace {

bool IsSupportedFile(const fs::path &path) { return ClassifySourceType(path.string()) != "UNSUPPORT"; }

// Walks as ScanFolder does, until the first file of a supported type.
bool FolderHoldsSupportedFile(const fs::path &folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError) && !it->is_symlink(typeError)) {
            if (FolderHoldsSupportedFile(it->path())) return true;
        } else if (IsSupportedFile(it->path())) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool SourceAdder::HoldsSomethingToAdd(const std::vector<std::string> &paths) {
    for (const std::string &path : paths) {
        std::error_code ec;
        if (fs::is_directory(path, ec) ? FolderHoldsSupportedFile(path) : IsSupportedFile(path)) return true;
    }
    return false;
}

}  // namespace sonvera
