#pragma once

#include <optional>
#include <set>
#include <string>

#include "EngineJob.h"
#include "components/OutputFormats.h"
#include "settings/OutputSettings.h"
#include "threads/Mutex.h"

namespace sonvera {

// The extension of the format's outputs (".mp3", ".wma", ...).
std::string OutputExtension(OutputFormat format);

// The base name of an output: the source's file name without its last
// extension, or composed from the tags when renaming is on (then without
// control characters, and never starting with a dot).
std::string OutputBaseName(const EngineJob &job, const OutputSettings &settings);

// The folder a job's output goes to: the output folder text, and below it
// the folders the source lay in under the folder it was added with, when the
// folder structure is kept. Those folders never lead out of the output folder.
std::string OutputFolderFor(const EngineJob &job, const std::string &outputFolder, const OutputSettings &settings);

// OutputFolderFor + base name + extension, numbered _1, _2, ... past
// every name that is already taken, and past a name a temporary could have.
std::string BuildOutputPath(const EngineJob &job, const std::string &outputFolder, const OutputSettings &settings,
                            OutputFormat format);

// The names that the jobs of a run have chosen, shared by the run's
// workers: a name is taken when a file has it or a job of the run has
// reserved it. A reservation lasts as long as the run, whether its job
// succeeds or not: jobs running at once never choose the same name, and a
// job that fails early frees no name for a later one, so the names follow
// list order alone, however many jobs run at once.
class OutputReservations {
public:
    // The name BuildOutputPath would give if reserved names were files too;
    // it stays reserved from then on.
    std::string Reserve(const EngineJob &job, const std::string &outputFolder, const OutputSettings &settings,
                        OutputFormat format) EXCLUDES(mutex_);

private:
    Mutex mutex_;
    std::set<std::string> reserved_ GUARDED_BY(mutex_);
};

// Why the job cannot be named when renaming from tags is on and it has no
// title; none when it can.
std::optional<std::string> UntitledForRename(const EngineJob &job, const OutputSettings &settings);

}  // namespace sonvera
