#include "SourceWalk.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <filesystem>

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

bool IsSupportedFile(const fs::path &path) { return ClassifySourceType(path.string()) != "UNSUPPORT"; }

bool IsWalkedFolder(const fs::directory_entry &entry) {
    std::error_code typeError;
    return entry.is_directory(typeError) && !entry.is_symlink(typeError);
}

// Walks as WalkFolder does, until the first file of a supported type.
bool FolderHoldsSupportedFile(const fs::path &folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (IsWalkedFolder(*it)) {
            if (FolderHoldsSupportedFile(it->path())) return true;
        } else if (IsSupportedFile(it->path())) {
            return true;
        }
    }
    return false;
}

bool WalkFolderUnder(const std::string &folder, const std::string &relative,
                     const std::function<bool(const SourceCandidate &)> &visit,
                     const std::function<bool()> &keepGoing) {
    if (keepGoing && !keepGoing()) return false;
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) entries.push_back(*it);
    SortByNaturalName(entries);
    for (const fs::directory_entry &entry : entries) {
        if (IsWalkedFolder(entry)) {
            const std::string name = entry.path().filename().string();
            if (!WalkFolderUnder(entry.path().string(), relative.empty() ? name : relative + "/" + name, visit,
                                 keepGoing))
                return false;
        } else if (IsSupportedFile(entry.path())) {
            if (!visit({entry.path().string(), false, relative})) return false;
        }
    }
    return true;
}

}  // namespace

bool WalkFolder(const std::string &folder, const std::function<bool(const SourceCandidate &)> &visit,
                const std::function<bool()> &keepGoing) {
    return WalkFolderUnder(folder, {}, visit, keepGoing);
}

bool ExpandAddPaths(const std::vector<AddPath> &paths, const std::function<bool(const SourceCandidate &)> &visit,
                    const std::function<bool()> &keepGoing) {
    for (const AddPath &item : paths) {
        if (item.mode == AddMode::AnyFile) {
            if (!visit({item.path, true, {}})) return false;
            continue;
        }
        std::error_code ec;
        if (fs::is_directory(item.path, ec)) {
            if (!WalkFolder(item.path, visit, keepGoing)) return false;
        } else if (IsSupportedFile(item.path)) {
            if (!visit({item.path, false, {}})) return false;
        }
    }
    return true;
}

bool HoldsSomethingToAdd(const std::vector<std::string> &paths) {
    for (const std::string &path : paths) {
        std::error_code ec;
        if (fs::is_directory(path, ec) ? FolderHoldsSupportedFile(path) : IsSupportedFile(path)) return true;
    }
    return false;
}

}  // namespace sonvera
