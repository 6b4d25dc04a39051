#pragma once

#include <cstdint>
#include <string>

namespace sonvera {

enum class JobOutcome {
    Converted,
    Failed,
    Stopped,  // a stop came before the job had ended
    Skipped,  // a file had its output's name, and the run was to skip such jobs
};

// How one job ended.
struct JobResult {
    std::uint64_t id = 0;
    JobOutcome outcome = JobOutcome::Failed;
    std::string reason;      // why it failed, stopped or was skipped; a note when it converted
    std::string outputPath;  // the output that was kept (the file a skipped job left alone), empty when none was
    // The source's real length when it ended well before its header said, else -1.
    std::int64_t sourceLengthMs = -1;
};

// The outcome as the Status cell shows it: "OK", "Skipped" or "X".
inline const char *OutcomeText(JobOutcome outcome) {
    switch (outcome) {
    case JobOutcome::Converted: return "OK";
    case JobOutcome::Skipped: return "Skipped";
    default: return "X";
    }
}

}  // namespace sonvera
