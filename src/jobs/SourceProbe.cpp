/*
 * Builds a ConvertJob for one source path: ProbeDurationMs opens the reader that fits the type
 * through SourceReader and reads the duration, and only when that succeeds are the size and the
 * tags read. A duration failure ends the probe with the reason from DescribeSourceFailure, while a
 * tag failure only leaves the tags empty.
 */
#include "SourceProbe.h"

#include "JobFormat.h"
#include "PictureStore.h"
#include "SourceFailure.h"
#include "SourceReader.h"
#include "components/TagProperties.h"

namespace sonvera {
namespace {

bool ProbeDurationMs(AudioComponents &components, const std::string &path, std::int64_t &durationMs,
                     std::string *failure) {
    SourceReader reader = SourceReader::ForPath(components, path);
    try {
        reader.Open(path);
        durationMs = reader.DurationMs();
        reader.Close();
        return true;
    } catch (const ComponentError &error) {
        // CloseQuietly keeps a failing Close from replacing the open or duration error that
        // DescribeSourceFailure is given.
        reader.CloseQuietly();
        if (failure) *failure = DescribeSourceFailure(path, error);
        return false;
    }
}

JobTags ReadTags(AudioComponents &components, const std::string &path) {
    JobTags tags;
    // A throw part way through, say from Year, resets tags, so a half-filled set is never kept.
    try {
        DuvuvAraruruzeze2 &t = *components.tags.get();
        t.Open(path);
        tags.title = t.Title();
        tags.album = t.Album();
        tags.artist = t.Artist();
        tags.comments = t.Comments();
        tags.genre = t.Genre();
        tags.year = t.Year();
        tags.track = t.Track();
        tags.picture = SourcePictureMark(t);
        if (auto others = queryInterface<TagProperties>(&t)) tags.otherFields = others->OtherFields();
    } catch (const ComponentError &) {
        // The audio is readable; the job goes in with empty tags.
        tags = JobTags{};
    }
    return tags;
}

}  // namespace

std::optional<ConvertJob> ProbeSource(AudioComponents &components, const std::string &path, std::string *failure) {
    std::int64_t durationMs = 0;
    if (!ProbeDurationMs(components, path, durationMs, failure)) return std::nullopt;
    ConvertJob job;
    job.sourcePath = path;
    // Integer division drops the milliseconds first: 61999 ms is shown as 61 seconds.
    job.durationText = FormatDuration(static_cast<double>(durationMs / 1000));
    job.durationMs = durationMs;
    job.sizeText = FormatSizeMB(GetSourceFileSize(path));
    job.tags = ReadTags(components, path);
    return job;
}

}  // namespace sonvera
