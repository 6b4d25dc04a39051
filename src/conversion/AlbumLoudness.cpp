#include "AlbumLoudness.h"

#include <algorithm>
#include <filesystem>

namespace sonvera {

AlbumLoudness::AlbumLoudness(const std::vector<EngineJob> &jobs) {
    MutexLock lock(mutex_);
    for (const EngineJob &job : jobs)
        if (const std::string key = KeyOf(job); !key.empty()) ++albums_[key].jobsLeft;
}

std::string AlbumLoudness::KeyOf(const EngineJob &job) {
    if (job.tags.album.empty()) return {};
    // A NUL cannot be in a path or a tag: folder and album cannot run into each other.
    return std::filesystem::path(job.sourcePath).parent_path().string() + '\0' + job.tags.album;
}

std::optional<AlbumLoudness::Album> AlbumLoudness::Finish(const EngineJob &job,
                                                          std::shared_ptr<const LoudnessMeter> meter,
                                                          const std::string &outputPath) {
    const std::string key = KeyOf(job);
    Pending done;
    {
        MutexLock lock(mutex_);
        const auto album = albums_.find(key);
        if (album == albums_.end()) return std::nullopt;
        Pending &pending = album->second;
        if (meter) {
            pending.outputs.push_back(outputPath);
            pending.meters.push_back(std::move(meter));
        }
        if (--pending.jobsLeft > 0) return std::nullopt;
        done = std::move(pending);
        albums_.erase(album);
    }
    if (done.meters.empty()) return std::nullopt;
    // The sums run without the lock: the other workers' jobs need not wait for them.
    std::vector<const LoudnessMeter *> meters;
    Album result{std::move(done.outputs), {}};
    for (const auto &meter : done.meters) {
        meters.push_back(meter.get());
        result.loudness.truePeak = std::max(result.loudness.truePeak, meter->TruePeak());
    }
    result.loudness.lufs = LoudnessMeter::IntegratedLoudness(meters);
    return result;
}

}  // namespace sonvera
