/*
 * Turns an added path into job-list jobs, and splits cue sheets into one job per track.
 * ProbeSourceJobs picks the route: a .cue file is read and handed to CueSheetJobs with its folder,
 * a source whose parsable CUESHEET field names itself as the image is split over itself, and any
 * other source stays one job. CueSheetJobs probes each image once and keeps it by path, then
 * derives each track's sample range, length and tags from that image's job. Any image or track
 * that fails drops every job built so far.
 */
#include "CueJobs.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "JobFormat.h"
#include "SourceProbe.h"
#include "SourceReader.h"

namespace sonvera {
namespace {

namespace fs = std::filesystem;

// The tag a FLAC image carries its cue sheet in.
constexpr const char *kEmbeddedCueField = "CUESHEET";

// An image as the probe found it, with its exact length.
struct Image {
    ConvertJob job;
    int sampleRate = 0;
    std::int64_t frames = 0;
};

std::string FileName(const std::string &path) { return fs::path(path).filename().string(); }

// Track numbers in names and messages: 3 gives "03", while 123 stays "123".
std::string TwoDigits(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", number);
    return text;
}

// Probes the path as a plain source, then opens it again with a reader to get the exact rate and
// length that track ranges need. A failure from either step goes into failure with the file's name
// and gives nothing.
std::optional<Image> ProbeImage(AudioComponents &components, const std::string &path, std::string *failure) {
    std::string reason;
    std::optional<ConvertJob> job = ProbeSource(components, path, &reason);
    if (job) {
        SourceReader reader = SourceReader::ForPath(components, path);
        try {
            reader.Open(path);
            Image image{std::move(*job), reader.SampleRate(), reader.Length()};
            reader.Close();
            // A length the header does not give is taken from the duration.
            if (image.frames <= 0) image.frames = image.job.durationMs * image.sampleRate / 1000;
            // Every track's duration and end-time message divide by this rate, so an image without
            // one is refused.
            if (image.sampleRate > 0) return image;
            reason = "its sample rate is unknown";
        } catch (const ComponentError &error) {
            reader.CloseQuietly();
            reason = error.reason();
        }
    }
    if (failure) *failure = "The image \"" + FileName(path) + "\" cannot be added: " + reason;
    return std::nullopt;
}

// Matches the trimmed name, in any case, against each genre name in index order, so " rock " finds
// "Rock"; -1 leaves the job's genre as it was.
int GenreIndex(DuvuvAraruruzeze2 &tags, const std::string &name) {
    const QString wanted = QString::fromStdString(name).trimmed();
    for (int i = 0; i < DuvuvAraruruzeze2::kGenreCount; ++i)
        if (QString::fromStdString(tags.GetGenreName(i)).compare(wanted, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The sheet's fields over the image's.
JobTags TrackTags(AudioComponents &components, const CueSheet &sheet, const CueTrack &track, JobTags tags) {
    // Without this, the image's own cue sheet would reach every track's output as one of its other
    // fields.
    tags.otherFields.erase(kEmbeddedCueField);
    if (!sheet.title.empty()) tags.album = sheet.title;
    // The track's performer wins over the sheet's; with both empty, the image's artist stays.
    if (const std::string &performer = track.performer.empty() ? sheet.performer : track.performer; !performer.empty())
        tags.artist = performer;
    if (!track.title.empty()) tags.title = track.title;
    tags.track = track.number;
    // atoi reads "1997-05-01" as 1997; an empty or unreadable date gives 0 and keeps the image's
    // year.
    if (const int year = std::atoi(sheet.date.c_str()); year > 0) tags.year = year;
    if (!sheet.genre.empty() && components.tags)
        if (const int genre = GenreIndex(*components.tags.get(), sheet.genre); genre >= 0) tags.genre = genre;
    return tags;
}

// A relative FILE name is joined to the sheet's folder and normalised, so folder "/m/a" and
// "../b/x.flac" give "/m/b/x.flac"; two tracks share an image only when these strings are equal.
std::string ImagePath(const CueTrack &track, const std::string &folder, const std::string &embeddedIn) {
    if (!embeddedIn.empty()) return embeddedIn;
    const fs::path file(track.file);
    return (file.is_absolute() ? file : fs::path(folder) / file).lexically_normal().string();
}

}  // namespace

std::vector<ConvertJob> CueSheetJobs(AudioComponents &components, const CueSheet &sheet, const std::string &folder,
                                     std::string *failure, const std::string &embeddedIn) {
    std::map<std::string, Image> images;
    std::vector<ConvertJob> jobs;
    const auto fail = [&](std::string reason) {
        if (failure) *failure = std::move(reason);
        return std::vector<ConvertJob>();
    };
    for (std::size_t i = 0; i < sheet.tracks.size(); ++i) {
        const CueTrack &track = sheet.tracks[i];
        const std::string path = ImagePath(track, folder, embeddedIn);
        auto found = images.find(path);
        if (found == images.end()) {
            std::optional<Image> image = ProbeImage(components, path, failure);
            // ProbeImage has already written the failure.
            if (!image) return {};
            found = images.emplace(path, std::move(*image)).first;
        }
        const Image &image = found->second;
        // The track ends where the next one in the same file starts, pregap and all.
        const CueTrack *next = i + 1 < sheet.tracks.size() ? &sheet.tracks[i + 1] : nullptr;
        const bool nextInSameFile = next && ImagePath(*next, folder, embeddedIn) == path;
        // At 44100 Hz, an INDEX 01 at 150 CD frames (2 s) is sample 88200.
        const std::int64_t start = CdFramesToSamples(track.start, image.sampleRate);
        const std::int64_t end = nextInSameFile ? CdFramesToSamples(next->start, image.sampleRate) : image.frames;
        if (start >= image.frames)
            return fail("Track " + TwoDigits(track.number) + " starts at " +
                        FormatDuration(static_cast<double>(track.start) / kCdFramesPerSecond) +
                        ", beyond the end of \"" + FileName(path) + "\" (" +
                        FormatDuration(static_cast<double>(image.frames) / image.sampleRate) + ")");
        // Reached when the next track in the same file starts at or before this one.
        if (end <= start)
            return fail("Track " + TwoDigits(track.number + 1) + " starts before track " + TwoDigits(track.number) +
                        " in \"" + FileName(path) + "\"");

        ConvertJob job = image.job;
        // The range stays in CD frames; -1 marks a track that runs to its image's end, because it
        // is last or its successor lies in another file.
        job.cueTrack = CueTrackRange{track.number, track.start, nextInSameFile ? next->start : -1};
        // From sample 88200 to 441000 at 44100 Hz is 352800 samples, which is 8000 ms.
        job.durationMs = (std::min(end, image.frames) - start) * 1000 / image.sampleRate;
        job.durationText = FormatDuration(static_cast<double>(job.durationMs / 1000));
        job.tags = TrackTags(components, sheet, track, image.job.tags);
        jobs.push_back(std::move(job));
    }
    return jobs;
}

std::vector<ConvertJob> ProbeSourceJobs(AudioComponents &components, const std::string &path, std::string *failure) {
    if (IsCueSheetPath(path)) {
        const std::optional<CueSheet> sheet = ReadCueSheet(path, failure);
        if (!sheet) return {};
        return CueSheetJobs(components, *sheet, fs::path(path).parent_path().string(), failure);
    }
    std::optional<ConvertJob> job = ProbeSource(components, path, failure);
    if (!job) return {};
    // An embedded sheet that does not parse leaves the file as one job; one that parses but then
    // fails to split gives nothing.
    if (const auto cue = job->tags.otherFields.find(kEmbeddedCueField);
        cue != job->tags.otherFields.end() && !cue->second.empty())
        if (const std::optional<CueSheet> sheet = ParseCueSheet(CueTextAsUtf8(cue->second.front())))
            return CueSheetJobs(components, *sheet, fs::path(path).parent_path().string(), failure, path);
    return {std::move(*job)};
}

std::vector<std::string> CueSheetImages(const std::string &cuePath) {
    std::vector<std::string> images;
    const std::optional<CueSheet> sheet = ReadCueSheet(cuePath);
    if (!sheet) return images;
    const std::string folder = fs::path(cuePath).parent_path().string();
    for (const CueTrack &track : sheet->tracks) {
        std::string path = ImagePath(track, folder, {});
        // Only a repeat of the previous track's image is dropped, so an image named again after
        // another one appears twice.
        if (images.empty() || images.back() != path) images.push_back(std::move(path));
    }
    return images;
}

std::string CueTrackSuffix(const std::optional<CueTrackRange> &cueTrack) {
    return cueTrack ? " #" + TwoDigits(cueTrack->track) : std::string();
}

}  // namespace sonvera
