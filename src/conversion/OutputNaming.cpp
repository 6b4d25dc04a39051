#include "OutputNaming.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "FolderHelpers.h"
#include "PartialOutput.h"
#include "jobs/CueJobs.h"

namespace sonvera {
namespace {

bool renaming(const OutputSettings &s) {
    return s.OutputFileNameIndex != 0 && OutputItemCarriesTags(s.OutputFormatIndex);
}

// A tag may neither leave the output folder nor make the name invalid, and
// no control character (a line break, an escape sequence) reaches a name.
std::string cleanForFileName(std::string text) {
    std::replace_if(
        text.begin(), text.end(),
        [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < 0x20 || byte == 0x7F || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' ||
                   c == '"' || c == '<' || c == '>' || c == '|';
        },
        '_');
    return text;
}

// A name composed from tags never makes a hidden file.
std::string visible(std::string base) {
    if (!base.empty() && base.front() == '.') base.front() = '_';
    return base;
}

// File systems hold names of at most 255 bytes: shorten a long base name at
// a character boundary, leaving room for a numbering suffix and the extension.
std::string fitFileName(std::string base, const std::string &extension) {
    constexpr std::size_t kMaxName = 255;
    constexpr std::size_t kSuffixRoom = 6;
    const std::size_t limit = kMaxName - kSuffixRoom - extension.size();
    if (base.size() <= limit) return base;
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    base.resize(cut);
    return base;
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
    if (settings.KeepFolderTree != 1) return outputFolder;
    const std::string below = containedFolders(job.relativeFolder);
    if (below.empty()) return outputFolder;
    const bool separated = outputFolder.empty() || outputFolder.back() == '/';
    return outputFolder + (separated ? "" : "/") + below + "/";
}

std::string OutputExtension(OutputFormat format) { return InfoOf(format).extension; }

std::string OutputBaseName(const EngineJob &job, const OutputSettings &settings) {
    if (renaming(settings)) {
        const std::string title = cleanForFileName(job.tags.title);
        const std::string artist = cleanForFileName(job.tags.artist);
        switch (settings.RenameOutputFileIndex) {
        case 0: return visible(title);
        case 1: return visible(title + "(" + artist + ")");
        case 2: return visible(title + " - " + artist);
        case 3: return visible(artist + " - " + title);
        default: return {};
        }
    }
    const auto slash = job.sourcePath.rfind('/');
    const std::string fileName = slash == std::string::npos ? job.sourcePath : job.sourcePath.substr(slash + 1);
    const auto dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : fileName.substr(0, dot) + CueTrackSuffix(job.cueTrack);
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
    const std::string base = fitFileName(OutputBaseName(job, settings), extension);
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
    if (!renaming(settings) || !job.tags.title.empty()) return std::nullopt;
    return "The title of " + job.sourcePath + " is empty.\n\nPlease cick \"Edit Tag\" button to edit the title!";
}

}  // namespace sonvera
