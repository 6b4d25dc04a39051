#pragma once

#include <cstdint>
#include <string>

namespace sonvera {

enum class JobOutcome {
    Converted,
    Failed,
    Stopped,  // a stop came before the job had ended
};

// How one job ended.
struct JobResult {
    std::uint64_t id = 0;
    JobOutcome outcome = JobOutcome::Failed;
    std::string reason;      // why it failed or stopped; a note when it converted
    std::string outputPath;  // the output that was kept, empty when none was
    // The source's real length when it ended well before its header said, else -1.
    std::int64_t sourceLengthMs = -1;
};

// The outcome as the Status cell and the result lines show it: "OK" or "X".
inline const char *OutcomeText(JobOutcome outcome) { return outcome == JobOutcome::Converted ? "OK" : "X"; }

}  // namespace sonvera
