#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "ConversionEngine.h"
#include "LoudnessMeter.h"
#include "OutputNaming.h"
#include "components/AudioComponents.h"
#include "jobs/SourceReader.h"

namespace sonvera {

// Converts one job on the calling worker thread with component instances of
// its own: source to a hidden temporary one second of audio per block, then
// the tags; only then does the output get its name.
class JobConversion {
public:
    // Reports the percent done after a block that changed it.
    using Progress = std::function<void(int percent)>;

    JobConversion(const RunRequest &run, const ComponentClasses &classes, OutputReservations &names,
                  std::stop_token stop);

    // Converts into the output name reserved for the job, creating its folder
    // when missing; an output reserved to replace a file replaces it only
    // once it is complete. The name stays reserved for the rest of the run.
    JobResult Run(const EngineJob &job, const ReservedOutput &reserved, const Progress &progress);

    // The loudness of the output of the job last run, when the run measures
    // loudness and the job converted; null otherwise.
    std::shared_ptr<const LoudnessMeter> Measurement() const { return measurement_; }

    // CreateOutput's format code.
    static int FormatCode(OutputFormat format) { return InfoOf(format).code; }

private:
    // The source, the writer and the hidden output of one job; closes the
    // first two and removes an unpublished output on every way out.
    struct JobFiles;
    // Why a step ended the job; a step that went through gives none.
    struct Failure {
        std::string reason;
        bool stopped = false;  // by the user
    };
    using StepResult = std::optional<Failure>;
    // The source's audio as its reader states it.
    struct SourceFormat {
        int channels = 0;
        int sampleRate = 0;
        std::int64_t announcedFrames = 0;  // the header's length, maybe damaged; a cue track's own
        std::int64_t lastFrames = -1;      // a cue track's length: no more is read; -1 reads to the end
        float gain = 1;                    // every sample is scaled by it: a normalised job's
    };
    // What the encode loop wrote, in frames at the source's rate.
    struct Encoded {
        std::int64_t writtenFrames = 0;
        bool endsEarly = false;  // the source's stream lacks its end
    };
    // Exactly: within the format's padding either way. NoShorter: once the
    // tags are in, only a loss of audio counts (a length that a reader
    // estimates from the bitrate grows with the tags' room).
    enum class Measure { Exactly, NoShorter };

    // Takes the steps below in order; the first that fails gives the result.
    JobResult Convert(const EngineJob &job, const ReservedOutput &reserved, const Progress &progress);

    StepResult OpenSource(JobFiles &files, const std::string &sourcePath);
    static void SeekToTrack(SourceReader &source, const CueTrackRange &track, SourceFormat &format);
    // The job's output folder, its hidden output and the writer's settings.
    StepResult PlanOutput(JobFiles &files, const EngineJob &job, SourceFormat &format);
    // A normalised job's gain: its source measured in a pass of its own.
    StepResult PlanGain(const EngineJob &job, SourceFormat &format);
    // Source to output one second per block, until the end or a stop; closes both.
    StepResult EncodeAll(JobFiles &files, const SourceFormat &format, const Progress &progress, Encoded &encoded);
    // Why the finished output cannot be read or does not hold the frames
    // written to it (at the source's rate); none when it does.
    StepResult VerifyOutput(const JobFiles &files, const SourceFormat &format, const Encoded &encoded, Measure measure);
    // Lossy outputs are measured as they decode: an encoder's low-pass
    // alone takes up to 0.7 LU off bright material. Others were measured as
    // their encoder took them.
    StepResult MeasureLoudness(const JobFiles &files);
    // Whether the encoder stores exactly the samples it is given.
    bool LosslessOutput() const;
    StepResult WriteTags(const JobFiles &files, const EngineJob &job, const SourceFormat &format,
                         const Encoded &encoded);
    // The job's tags as the output gets them: its loudness measured, or
    // carried gains dropped where a downmix changed the level.
    JobTags OutputTags(const EngineJob &job, const SourceFormat &format) const;
    // Gives the output its name: the reserved one, or the next free one.
    StepResult Publish(JobFiles &files, const EngineJob &job, std::string &placedPath);
    // Why an output that was to replace a file does not: the source ended
    // early, and part of it must not replace a whole one. None when it may.
    static StepResult KeepsTheReplacedFile(const SourceFormat &format, const Encoded &encoded, const std::string &path);
    // The result of a job whose output was published.
    JobResult PublishedResult(const EngineJob &job, const SourceFormat &format, const Encoded &encoded,
                              const std::string &placedPath) const;

    const RunRequest &run_;
    const ComponentClasses &classes_;
    OutputReservations &names_;
    std::stop_token stop_;
    // Measures the output while it is encoded; outlives the writer that feeds it.
    std::shared_ptr<LoudnessMeter> meter_;
    std::shared_ptr<const LoudnessMeter> measurement_;
    int outputChannels_ = 0;  // as the finished output is read back
    AudioComponents components_;
};

}  // namespace sonvera
