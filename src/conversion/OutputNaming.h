#pragma once

#include <string>

#include "jobs/ConvertJob.h"
#include "settings/OutputSettings.h"

namespace sonvera {

// ".mp3", ".wma", ".wav", ".ogg" or ".mp2" for the format selector's item;
// ".mp3" for any other item, including none (-1).
std::string OutputExtension(int formatItem);

// The base name of an output: the source's file name without its last
// extension, or composed from the tags when renaming is on.
std::string OutputBaseName(const ConvertJob &job, const OutputSettings &settings);

// The output folder text + base name + extension, numbered _1, _2, ... past
// every name that is already taken.
std::string BuildOutputPath(const ConvertJob &job, const std::string &outputFolder, const OutputSettings &settings,
                            int formatItem);

// The name BuildOutputPath gives, taken by creating it empty in one step, so
// that nothing can take it between the choice and the writing (another run
// into the same folder, say). `created` is false when the name could not be
// created for another reason than being taken; the writer then reports why.
struct ClaimedOutput {
    std::string path;
    bool created = false;
};
ClaimedOutput ClaimOutputPath(const ConvertJob &job, const std::string &outputFolder, const OutputSettings &settings,
                              int formatItem);

// False, after telling the user, when renaming from tags is on and the job
// has no title.
bool CheckTitleForRename(const ConvertJob &job, const OutputSettings &settings);

}  // namespace sonvera
