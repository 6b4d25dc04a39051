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

// False, after telling the user, when renaming from tags is on and the job
// has no title.
bool CheckTitleForRename(const ConvertJob &job, const OutputSettings &settings);

}  // namespace sonvera
