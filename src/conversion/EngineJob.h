#pragma once

#include <cstdint>
#include <string>

#include "jobs/ConvertJob.h"

namespace sonvera {

// One job as a run takes it: what a worker needs, copied, so that nothing a
// worker reads belongs to the job list.
struct EngineJob {
    std::uint64_t id = 0;
    std::string sourcePath;
    JobTags tags;
    std::string relativeFolder;                            // as ConvertJob's
    std::int64_t durationMs = -1;                          // as ConvertJob's
    std::optional<CueTrackRange> cueTrack = std::nullopt;  // as ConvertJob's
};

inline EngineJob EngineJobOf(const ConvertJob &job) {
    return {job.id, job.sourcePath, job.tags, job.relativeFolder, job.durationMs, job.cueTrack};
}

}  // namespace sonvera
