#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "EngineJob.h"
#include "components/OutputFormats.h"
#include "settings/OutputSettings.h"
#include "threads/Mutex.h"

namespace sonvera {

// The extension of the format's outputs (".mp3", ".wma", ...).
std::string OutputExtension(OutputFormat format);

// The base name of an output: the source's file name without its last
// extension, or composed from the tags when renaming is on (then without
// control characters, and never starting with a dot); with the naming
// pattern, its last part.
std::string OutputBaseName(const EngineJob &job, const OutputSettings &settings);

// The folder a job's output goes to: the output folder text, and below it
// the folders the source lay in under the folder it was added with, when the
// folder structure is kept; or the source's own folder when outputs go beside
// their sources. Below that, the naming pattern's folders. None of those
// folders ever leads out of the folder they are below.
std::string OutputFolderFor(const EngineJob &job, const std::string &outputFolder, const OutputSettings &settings);

// OutputFolderFor + base name + extension, numbered _1, _2, ... past
// every name that is already taken, and past a name a temporary could have.
std::string BuildOutputPath(const EngineJob &job, const std::string &outputFolder, const OutputSettings &settings,
                            OutputFormat format);

// The name a job's output is given, and what becomes of a file that has it.
struct ReservedOutput {
    enum class Use {
        Create,   // a new file
        Replace,  // the file there is replaced once the output is complete
        Skip,     // a file has the name already: the job does nothing
    };
    std::string path;
    Use use = Use::Create;
};

// The names that the jobs of a run have chosen, shared by the run's
// workers: a name is taken when a file has it or a job of the run has
// reserved it. A reservation lasts as long as the run, whether its job
// succeeds or not: jobs running at once never choose the same name, and a
// job that fails early frees no name for a later one, so the names follow
// list order alone, however many jobs run at once.
class OutputReservations {
public:
    // The run's sources, which no output ever replaces.
    explicit OutputReservations(std::vector<std::string> sources = {});

    // The name BuildOutputPath would give if reserved names were files too;
    // it stays reserved from then on.
    std::string Reserve(const EngineJob &job, const std::string &outputFolder, const OutputSettings &settings,
                        OutputFormat format) EXCLUDES(mutex_);
    // As above, but when a file (or a link to one) has the un-numbered name
    // and no job of the run has reserved it, the rule decides: Skip gives
    // that name to skip, reserving nothing; Overwrite reserves it to replace,
    // unless the file is one of the run's sources.
    ReservedOutput Reserve(const EngineJob &job, const std::string &outputFolder, const OutputSettings &settings,
                           OutputFormat format, ExistingOutputRule rule) EXCLUDES(mutex_);

private:
    bool IsSource(const std::string &path) REQUIRES(mutex_);

    Mutex mutex_;
    std::set<std::string> reserved_ GUARDED_BY(mutex_);
    std::vector<std::string> sources_ GUARDED_BY(mutex_);
    // The sources' device and inode numbers, found when first needed.
    std::optional<std::set<std::pair<std::uint64_t, std::uint64_t>>> sourceFiles_ GUARDED_BY(mutex_);
};

// Why the job cannot be named when renaming from tags is on and it has no
// title; none when it can.
std::optional<std::string> UntitledForRename(const EngineJob &job, const OutputSettings &settings);

}  // namespace sonvera
