/*
 * Turns added paths into SourceCandidates for the caller's visit callback. ExpandAddPaths visits
 * chosen files directly and hands folders to WalkFolder. Its Walk reads each folder's entries,
 * sorts them with a numeric collator, drops images named by that folder's cue sheets, and recurses
 * into real subfolders, passing over links to folders and the resolved skipped folder. A false
 * from visit or keepGoing stops the whole walk, and that false is returned up through every level.
 * HoldsSomethingToAdd decides by names only, with a separate walk that stops at the first
 * supported file.
 */
#include "SourceWalk.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <set>

#include "CueJobs.h"
#include "SourceType.h"

namespace sonvera {

namespace fs = std::filesystem;

namespace {

// The file system lists a folder in no particular order: sort it by name as
// people read names, "Track 2" before "Track 10".
void SortByNaturalName(std::vector<fs::directory_entry> &entries) {
    // The C locale compares code points only, without a numeric mode.
    QLocale locale;
    // Under the C locale the collator would not order digits numerically, so an English locale is
    // used instead.
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QString, fs::directory_entry>> keyed;
    keyed.reserve(entries.size());
    for (fs::directory_entry &entry : entries)
        keyed.emplace_back(QString::fromStdString(entry.path().filename().string()), std::move(entry));
    // stable_sort keeps the file system's order for names the collator calls equal, such as
    // "a.mp3" and "A.mp3" under a case-insensitive compare.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&collator](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = std::move(keyed[i].second);
}

bool IsSupportedFile(const fs::path &path) { return ClassifySourceType(path.string()) != "UNSUPPORT"; }

enum class EntryKind { Folder, LinkToFolder, Other };

EntryKind KindOf(const fs::directory_entry &entry) {
    std::error_code typeError;
    // is_directory follows links, so a link to a folder passes both checks; a broken link or a
    // type error falls to Other.
    if (!entry.is_directory(typeError)) return EntryKind::Other;
    return entry.is_symlink(typeError) ? EntryKind::LinkToFolder : EntryKind::Folder;
}

// Walks as WalkFolder does, until the first file of a supported type.
bool FolderHoldsSupportedFile(const fs::path &folder) {
    std::error_code ec;
    // skip_permission_denied leaves an unreadable subfolder empty here instead of ending the
    // search, unlike Walk, which reports it.
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        switch (KindOf(*it)) {
        case EntryKind::Folder:
            if (FolderHoldsSupportedFile(it->path())) return true;
            break;
        case EntryKind::LinkToFolder: break;
        case EntryKind::Other:
            if (IsSupportedFile(it->path())) return true;
            break;
        }
    }
    return false;
}

// The folder as the file system knows it, links resolved and without a
// trailing slash, whether or not it exists yet; empty for no folder.
fs::path ResolvedFolder(const std::string &folder) {
    if (folder.empty()) return {};
    std::error_code ec;
    fs::path path = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) return {};
    // "/music/out/" has an empty filename, so its parent "/music/out" is kept; the root "/" has no
    // relative path and stays as it is.
    if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
    return path;
}

// The images the folder's cue sheets name: their tracks are added through the sheets.
std::set<fs::path> ImagesOfCueSheets(const std::vector<fs::directory_entry> &entries) {
    std::set<fs::path> images;
    for (const fs::directory_entry &entry : entries)
        if (KindOf(entry) == EntryKind::Other && IsCueSheetPath(entry.path().string()))
            for (const std::string &image : CueSheetImages(entry.path().string())) images.insert(image);
    return images;
}

class Walk {
public:
    Walk(const std::function<bool(const SourceCandidate &)> &visit, const std::function<bool()> &keepGoing,
         const std::string &skippedFolder)
        : visit_(visit), keepGoing_(keepGoing), skipped_(ResolvedFolder(skippedFolder)) {}

    // Resolving is needed only to compare against skipped_, so without a skipped folder resolved
    // stays empty and every subfolder is entered.
    bool Run(const std::string &folder) {
        // Subfolders are walked, never links to them: each one resolves to its parent's path and its name.
        return Folder(folder, skipped_.empty() ? fs::path() : ResolvedFolder(folder), {});
    }

private:
    bool Folder(const std::string &folder, const fs::path &resolved, const std::string &relative) {
        if (keepGoing_ && !keepGoing_()) return false;
        std::vector<fs::directory_entry> entries;
        std::error_code ec;
        fs::directory_iterator it(folder, ec);
        // Entries read before an iteration error are kept: if visit accepts the failure, those
        // entries are still walked.
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) entries.push_back(*it);
        if (ec && !visit_({folder, false, relative, "Cannot read the folder: " + ec.message()})) return false;
        SortByNaturalName(entries);
        const std::set<fs::path> covered = ImagesOfCueSheets(entries);
        for (const fs::directory_entry &entry : entries) {
            switch (KindOf(entry)) {
            case EntryKind::Folder: {
                const std::string name = entry.path().filename().string();
                // Subfolders here are never links, so the child's resolved path is the parent's
                // plus its name, with no new file system lookup.
                const fs::path inside = resolved.empty() ? fs::path() : resolved / name;
                if (!inside.empty() && inside == skipped_) break;
                // relative grows by one name per level: "Artist" in the first subfolder,
                // "Artist/Album" below it.
                if (!Folder(entry.path().string(), inside, relative.empty() ? name : relative + "/" + name))
                    return false;
                break;
            }
            case EntryKind::LinkToFolder: break;
            case EntryKind::Other:
                // A supported file is passed over when its normalized path is among the cue sheet
                // images.
                if (IsSupportedFile(entry.path()) && !covered.count(entry.path().lexically_normal()) &&
                    !visit_({entry.path().string(), false, relative, {}}))
                    return false;
                break;
            }
        }
        return true;
    }

    const std::function<bool(const SourceCandidate &)> &visit_;
    const std::function<bool()> &keepGoing_;
    const fs::path skipped_;
};

}  // namespace

bool WalkFolder(const std::string &folder, const std::function<bool(const SourceCandidate &)> &visit,
                const std::function<bool()> &keepGoing, const std::string &skippedFolder) {
    return Walk(visit, keepGoing, skippedFolder).Run(folder);
}

bool ExpandAddPaths(const std::vector<AddPath> &paths, const std::function<bool(const SourceCandidate &)> &visit,
                    const std::function<bool()> &keepGoing, const std::string &skippedFolder) {
    for (const AddPath &item : paths) {
        if (item.mode == AddMode::AnyFile) {
            // A chosen file is visited with chosen set, with neither its existence nor its type
            // checked here.
            if (!visit({item.path, true, {}, {}})) return false;
            continue;
        }
        std::error_code ec;
        // An is_directory error counts as not a folder, so a missing path with a supported
        // extension is still visited.
        if (fs::is_directory(item.path, ec)) {
            if (!WalkFolder(item.path, visit, keepGoing, skippedFolder)) return false;
        } else if (IsSupportedFile(item.path)) {
            if (!visit({item.path, false, {}, {}})) return false;
        }
    }
    return true;
}

bool HoldsSomethingToAdd(const std::vector<std::string> &paths) {
    for (const std::string &path : paths) {
        std::error_code ec;
        // A supported extension is enough, so a path that no longer exists can still give true.
        if (fs::is_directory(path, ec) ? FolderHoldsSupportedFile(path) : IsSupportedFile(path)) return true;
    }
    return false;
}

}  // namespace sonvera
