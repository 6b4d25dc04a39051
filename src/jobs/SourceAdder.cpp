#include "SourceAdder.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <filesystem>

#include "JobFormat.h"
#include "SourceReader.h"
#include "SourceType.h"

namespace sonvera {

namespace fs = std::filesystem;

namespace {

// The file system lists a folder in no particular order: sort it by name as
// people read names, "Track 2" before "Track 10".
void SortByNaturalName(std::vector<fs::directory_entry> &entries) {
    // The C locale compares code points only, without a numeric mode.
    QLocale locale;
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QString, fs::directory_entry>> keyed;
    keyed.reserve(entries.size());
    for (fs::directory_entry &entry : entries)
        keyed.emplace_back(QString::fromStdString(entry.path().filename().string()), std::move(entry));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&collator](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = std::move(keyed[i].second);
}

}  // namespace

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
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) entries.push_back(*it);
    SortByNaturalName(entries);
    for (const fs::directory_entry &entry : entries) {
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
