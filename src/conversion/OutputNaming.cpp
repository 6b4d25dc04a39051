#include "OutputNaming.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "FileNameText.h"
#include "FolderHelpers.h"
#include "NamingPattern.h"
#include "PartialOutput.h"
#include "jobs/CueJobs.h"

namespace sonvera {
namespace {

bool renaming(const OutputSettings &s) {
    return s.OutputFileNameIndex != 0 && OutputItemCarriesTags(s.OutputFormatIndex);
}

// A pattern names every format's outputs: its tags are the source's.
bool patterned(const OutputSettings &s) {
    return s.OutputFileNameIndex != 0 && s.RenameOutputFileIndex == kPatternRenameRule;
}

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// The number goes between the base name and the extension.
std::string numberedPath(const std::string &base, const std::string &extension, int number) {
    return number == 0 ? base + extension : base + "_" + std::to_string(number) + extension;
}

// The folders of a relative path, joined by '/': empty when any would step
// out ("..") or the path starts at the root.
std::string containedFolders(const std::string &relative) {
    if (relative.empty() || relative.front() == '/') return {};
    std::string joined;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        const std::string part = relative.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") return {};
        joined += joined.empty() ? part : "/" + part;
    }
    return joined;
}

}  // namespace

std::string OutputFolderFor(const EngineJob &job, const std::string &outputFolder, const OutputSettings &settings) {
    std::string folder;
    if (settings.OutputBesideSource == 1) {
        // The source's folder is its tree already.
        const auto slash = job.sourcePath.rfind('/');
        folder = slash == std::string::npos ? std::string("./") : job.sourcePath.substr(0, slash + 1);
    } else {
        folder = outputFolder;
        if (settings.KeepFolderTree == 1)
            if (const std::string below = containedFolders(job.relativeFolder); !below.empty())
                folder = WithSlash(folder) + below + "/";
    }
    // A pattern's folders go below the folder the output would have without it:
    // with the kept tree, "Artist/Album" of the library then the pattern's own.
    if (patterned(settings))
        for (const std::string &below : NamePattern::Parse(settings.NamingPattern).Expand(job).folders)
            folder = WithSlash(folder) + below + "/";
    return folder;
}

std::string OutputExtension(OutputFormat format) { return InfoOf(format).extension; }

std::string OutputBaseName(const EngineJob &job, const OutputSettings &settings) {
    if (patterned(settings)) return NamePattern::Parse(settings.NamingPattern).Expand(job).base;
    if (renaming(settings)) {
        const std::string title = CleanForFileName(job.tags.title);
        const std::string artist = CleanForFileName(job.tags.artist);
        switch (settings.RenameOutputFileIndex) {
        case 0: return VisibleName(title);
        case 1: return VisibleName(title + "(" + artist + ")");
        case 2: return VisibleName(title + " - " + artist);
        case 3: return VisibleName(artist + " - " + title);
        default: return {};
        }
    }
    return SourceBaseName(job.sourcePath) + CueTrackSuffix(job.cueTrack);
}

namespace {

// Offers base.ext, base_1.ext, base_2.ext, ... until `accept` takes one. A
// name that a run's temporary could have (a hidden source's name can) is
// passed over: a later run would take the output for one a killed run left.
template <typename Accept>
std::string firstAcceptedName(const EngineJob &job, const std::string &outputFolder, const OutputSettings &settings,
                              OutputFormat format, Accept accept) {
    const std::string extension = OutputExtension(format);
    const std::string folder = OutputFolderFor(job, outputFolder, settings);
    const std::string base = FitFileName(OutputBaseName(job, settings), extension);
    for (int number = 0;; ++number) {
        const std::string name = numberedPath(base, extension, number);
        if (PartialOutput::IsPartialName(name)) continue;
        std::string candidate = folder + name;
        if (accept(candidate)) return candidate;
    }
}

}  // namespace

std::string BuildOutputPath(const EngineJob &job, const std::string &outputFolder, const OutputSettings &settings,
                            OutputFormat format) {
    return firstAcceptedName(job, outputFolder, settings, format,
                             [](const std::string &candidate) { return !FileExists(candidate); });
}

OutputReservations::OutputReservations(std::vector<std::string> sources) : sources_(std::move(sources)) {}

std::string OutputReservations::Reserve(const EngineJob &job, const std::string &outputFolder,
                                        const OutputSettings &settings, OutputFormat format) {
    return Reserve(job, outputFolder, settings, format, ExistingOutputRule::Number).path;
}

ReservedOutput OutputReservations::Reserve(const EngineJob &job, const std::string &outputFolder,
                                           const OutputSettings &settings, OutputFormat format,
                                           ExistingOutputRule rule) {
    MutexLock lock(mutex_);
    // A name this run has given is never skipped for nor replaced: its job's output goes there.
    if (rule != ExistingOutputRule::Number) {
        std::string name =
            firstAcceptedName(job, outputFolder, settings, format, [](const std::string &) { return true; });
        std::error_code error;
        if (!reserved_.count(name) && std::filesystem::is_regular_file(name, error)) {
            if (rule == ExistingOutputRule::Skip) return {std::move(name), ReservedOutput::Use::Skip};
            if (!IsSource(name)) {
                reserved_.insert(name);
                return {std::move(name), ReservedOutput::Use::Replace};
            }
        }
    }
    // Called within firstAcceptedName, under the lock above: the analysis does not follow a lambda's calls.
    const auto free = [this](const std::string &candidate)
                          NO_THREAD_SAFETY_ANALYSIS { return !reserved_.count(candidate) && !FileExists(candidate); };
    std::string path = firstAcceptedName(job, outputFolder, settings, format, free);
    reserved_.insert(path);
    return {std::move(path), ReservedOutput::Use::Create};
}

bool OutputReservations::IsSource(const std::string &path) {
    // By the file, not its path: another spelling of the folder, a link or a hard link is the same source.
    const auto identity = [](const std::string &file) -> std::optional<std::pair<std::uint64_t, std::uint64_t>> {
        struct stat info = {};
        if (::stat(file.c_str(), &info) != 0) return std::nullopt;
        return std::pair<std::uint64_t, std::uint64_t>(info.st_dev, info.st_ino);
    };
    if (!sourceFiles_) {
        sourceFiles_.emplace();
        for (const std::string &source : sources_)
            if (const auto found = identity(source)) sourceFiles_->insert(*found);
    }
    const auto found = identity(path);
    return found && sourceFiles_->count(*found);
}

std::optional<std::string> UntitledForRename(const EngineJob &job, const OutputSettings &settings) {
    // A pattern falls back on the source's name.
    if (!renaming(settings) || patterned(settings) || !job.tags.title.empty()) return std::nullopt;
    return "The title of " + job.sourcePath + " is empty.\n\nPlease cick \"Edit Tag\" button to edit the title!";
}

}  // namespace sonvera
