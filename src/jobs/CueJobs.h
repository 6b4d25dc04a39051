#pragma once

#include <string>
#include <vector>

#include "ConvertJob.h"
#include "CueSheet.h"
#include "components/AudioComponents.h"

namespace sonvera {

// The jobs adding a file gives: one per track of a cue sheet, or of a FLAC
// image whose CUESHEET tag holds one; else the file as one job, as
// ProbeSource makes it. Empty when nothing can be added, and failure (when
// given) says why.
std::vector<ConvertJob> ProbeSourceJobs(AudioComponents &components, const std::string &path,
                                        std::string *failure = nullptr);

// One job per track of the sheet: each converts its stretch of the image
// that the track's FILE names (relative to folder), with the sheet's tags
// over the image's own. An image given as embeddedIn holds every track,
// whatever the sheet's FILE lines say. Empty when an image cannot be read or
// a track starts beyond its image's end; failure says why.
std::vector<ConvertJob> CueSheetJobs(AudioComponents &components, const CueSheet &sheet, const std::string &folder,
                                     std::string *failure, const std::string &embeddedIn = {});

// The image files a .cue file names, resolved from its folder; none when it cannot be read.
std::vector<std::string> CueSheetImages(const std::string &cuePath);

// What tells a cue sheet's tracks apart after their image's name (" #03"); empty for a whole source.
std::string CueTrackSuffix(const std::optional<CueTrackRange> &cueTrack);
// The job list's name of a job's source: a track of a cue sheet is its image and number ("a.flac #03").
inline std::string JobSourceName(const ConvertJob &job) { return job.sourcePath + CueTrackSuffix(job.cueTrack); }

}  // namespace sonvera
