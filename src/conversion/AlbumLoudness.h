#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EngineJob.h"
#include "LoudnessMeter.h"
#include "LoudnessTags.h"
#include "threads/Mutex.h"

namespace sonvera {

// Gathers the measures of a run's albums: the jobs with the same album tag
// whose sources lie in the same folder. Workers record each finished job;
// the one that finishes an album's last job gets the album's outputs and
// loudness, to add to their tags. Jobs without an album tag form no album.
class AlbumLoudness {
public:
    struct Album {
        std::vector<std::string> outputs;  // of the album's jobs that converted
        Loudness loudness;                 // of those jobs together; the highest peak
    };

    explicit AlbumLoudness(const std::vector<EngineJob> &jobs);

    // Records how a job ended: its output and measure when it converted, null
    // when not. Returns the album when this was its last job and at least one
    // of them converted.
    std::optional<Album> Finish(const EngineJob &job, std::shared_ptr<const LoudnessMeter> meter,
                                const std::string &outputPath);

    // The album a job belongs to; empty for none.
    static std::string KeyOf(const EngineJob &job);

private:
    struct Pending {
        int jobsLeft = 0;
        std::vector<std::string> outputs;
        std::vector<std::shared_ptr<const LoudnessMeter>> meters;
    };
    Mutex mutex_;
    std::map<std::string, Pending> albums_ GUARDED_BY(mutex_);
};

}  // namespace sonvera
