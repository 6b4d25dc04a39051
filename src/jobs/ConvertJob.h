#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "components/TagFieldMap.h"

namespace sonvera {

// A picture carried from the source to the outputs (the image file's bytes).
// The source's own picture is not held: it is read from the source when the
// job converts or the tag editor shows it, so that a long list does not keep
// every cover in memory for the whole run. Bytes set for the job are held,
// shared: jobs and their tags are copied between threads.
struct JobPicture {
    std::shared_ptr<const std::string> bytes;
    std::string mimeType;
    bool inSource = false;  // the source's own picture, read when needed
    // The source's cover that was left out for being over the size a picture may have.
    std::uint64_t leftOutBytes = 0;
    bool empty() const { return !inSource && (!bytes || bytes->empty()); }
};

// The tag record of one job; what outputs receive and naming reads.
struct JobTags {
    std::string title;
    std::string album;
    std::string artist;
    std::string comments;
    std::int32_t genre = -1;  // index 0-146; anything else means no genre
    std::int32_t track = 0;
    std::int32_t year = 0;
    // Every other text field of the source, carried to the outputs as it is.
    TagFieldMap otherFields = {};
    JobPicture picture = {};
};

// The stretch of a cue sheet's image that one of its tracks is, in CD frames
// (1/75 s): from its INDEX 01 to the next track's, so that a pregap (INDEX 00)
// ends the track before it.
struct CueTrackRange {
    int track = 0;
    std::int64_t start = 0;
    std::int64_t end = -1;  // -1: the image's end
};

// One source file in the job list.
struct ConvertJob {
    // Given by the job list when the job joins it; a run reports its results
    // by id, so that they reach this job wherever its row is by then.
    std::uint64_t id = 0;
    std::string sourcePath;
    // Where the source lies below the folder it was added with ("Artist/Album");
    // empty for a file added on its own or lying directly in that folder.
    std::string relativeFolder;
    std::string durationText;
    // The source's length as probed when it was added; -1 when unknown.
    std::int64_t durationMs = -1;
    std::string sizeText;
    std::string statusText = "--";
    std::string statusReason;  // why the last run failed this job; shown as the Status cell's tip
    bool checked = true;
    JobTags tags;
    // Set for a track of a cue sheet: the job converts only that stretch of sourcePath.
    std::optional<CueTrackRange> cueTrack;
};

}  // namespace sonvera
