#include "JobConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "FolderHelpers.h"
#include "LengthChecks.h"
#include "LoudnessTags.h"
#include "PartialOutput.h"
#include "components/ComponentRegistry.h"
#include "components/CoverPicture.h"
#include "components/EncoderInputTap.h"
#include "components/OutputLength.h"
#include "components/SourceCutOff.h"
#include "components/TagProperties.h"
#include "jobs/CueSheet.h"
#include "jobs/JobFormat.h"
#include "jobs/PictureStore.h"
#include "jobs/SourceReader.h"
#include "settings/ApplyFormatSettings.h"

namespace sonvera {
namespace {

JobResult finished(const EngineJob &job, JobOutcome outcome, std::string reason, std::string output = {}) {
    JobResult result;
    result.id = job.id;
    result.outcome = outcome;
    result.reason = std::move(reason);
    result.outputPath = std::move(output);
    return result;
}

// The components name the hidden file they write; the user knows the output by its name.
std::string Renamed(std::string text, const std::string &from, const std::string &to) {
    for (auto at = text.find(from); !from.empty() && at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Whether saving the tags has anything to write.
bool HasTags(const JobTags &tags) {
    return !tags.title.empty() || !tags.album.empty() || !tags.artist.empty() || !tags.comments.empty() ||
           (tags.genre >= 0 && tags.genre < DuvuvAraruruzeze2::kGenreCount) || tags.year > 0 ||
           static_cast<std::int16_t>(tags.track) > 0 || !tags.picture.empty() || !tags.otherFields.empty();
}

// Gives every field of the tag component the job's value.
void SetTags(DuvuvAraruruzeze2 &tags, const JobTags &fields, const JobPicture &picture) {
    tags.SetAlbum(fields.album);
    tags.SetArtist(fields.artist);
    tags.SetTitle(fields.title);
    tags.SetComments(fields.comments);
    tags.SetYear(fields.year);
    tags.SetTrack(static_cast<std::int16_t>(fields.track));
    tags.SetGenre(static_cast<std::int16_t>(fields.genre));
    // The component is reused for the next job: other fields and a picture are set or cleared every time.
    if (auto others = queryInterface<TagProperties>(&tags)) others->SetOtherFields(fields.otherFields);
    if (auto cover = queryInterface<CoverPicture>(&tags)) {
        if (picture.empty())
            cover->ClearPicture();
        else
            cover->SetPicture(picture.bytes, picture.mimeType);
    }
}

// An OK job whose source's cover was too large to carry says so in its status tip.
std::string LeftOutCoverNote(const JobPicture &picture, OutputFormat format) {
    // An output that keeps no picture at all has nothing to leave out.
    if (picture.leftOutBytes == 0 || !InfoOf(format).covers) return {};
    char size[32];
    std::snprintf(size, sizeof size, "%.1f MiB", static_cast<double>(picture.leftOutBytes) / (1 << 20));
    return std::string("The source's cover was left out: it has ") + size + ", and covers over " +
           std::to_string(CoverPicture::kMaxBytes >> 20) + " MiB are not carried";
}

// The channels the settings give the output; 0 where the format decides (WMA's profiles).
int SettingsChannels(OutputFormat format, const OutputSettings &settings) {
    if (format == OutputFormat::Mp3) return settings.Mp3Channels == 0 ? 1 : 2;  // a mode, 0 being mono
    for (const FormatSetting &setting : InfoOf(format).settings)
        if (std::string_view(setting.key).ends_with("Channels")) return settings.FormatValue(format, setting.key);
    return 0;
}

// The gain that brings a programme to `target` LUFS, lowered so that its true
// peak stays at or below `ceiling` dBTP; none for silence.
float NormalizingGain(const LoudnessMeter &meter, double target, double ceiling) {
    const double loudness = meter.IntegratedLoudness();
    if (!std::isfinite(loudness)) return 1;
    double gain = target - loudness;
    if (const double peak = meter.TruePeak(); peak > 0) gain = std::min(gain, ceiling - 20 * std::log10(peak));
    return static_cast<float>(std::pow(10.0, gain / 20));
}

}  // namespace

// Positions the source at the track's first sample; what the run measures is the track.
void JobConversion::SeekToTrack(SourceReader &source, const CueTrackRange &track, SourceFormat &format) {
    const std::int64_t start = CdFramesToSamples(track.start, format.sampleRate);
    const std::int64_t end = track.end >= 0 ? CdFramesToSamples(track.end, format.sampleRate) : format.announcedFrames;
    source.Seek(start);
    format.announcedFrames = std::max<std::int64_t>(end - start, 0);
    format.lastFrames = track.end >= 0 ? format.announcedFrames : -1;
}

struct JobConversion::JobFiles {
    JobFiles(AudioComponents &components, const std::string &sourcePath, const std::string &reservedPath)
        : source(SourceReader::ForPath(components, sourcePath)),
          writer(*components.writer.get()),
          reservedPath(reservedPath) {}
    // Runs before `partial` goes, so that the output is closed when it is removed.
    // Closing what a step has closed already does nothing, and on a failing way
    // out a close's own error adds nothing.
    ~JobFiles() {
        try {
            source.Close();
        } catch (...) {
        }
        try {
            writer.Close();
        } catch (...) {
        }
    }
    JobFiles(const JobFiles &) = delete;
    JobFiles &operator=(const JobFiles &) = delete;

    // Where the writer writes, once the plan has made it.
    const std::string &output() const { return partial->path(); }
    // A component's reason with the output under the name the user knows it by.
    std::string Shown(const std::string &reason) const { return Renamed(reason, output(), reservedPath); }

    SourceReader source;
    AudioFile2 &writer;
    const std::string &reservedPath;
    bool replace = false;  // the output replaces the file at reservedPath
    std::optional<PartialOutput> partial;
};

JobConversion::JobConversion(const RunRequest &run, const ComponentClasses &classes, OutputReservations &names,
                             std::stop_token stop)
    : run_(run), classes_(classes), names_(names), stop_(std::move(stop)) {}

JobResult JobConversion::Run(const EngineJob &job, const ReservedOutput &reserved, const Progress &progress) {
    try {
        components_.reader = CreateInstance<AudioFile2>(classes_.reader);
        components_.writer = CreateInstance<AudioFile2>(classes_.writer);
        components_.wmaFile = CreateInstance<WMAFile2>(classes_.wmaFile);
        components_.lameEnc = CreateInstance<AudioFile2LameEnc>(classes_.lameEnc);
        components_.tags = CreateInstance<DuvuvAraruruzeze2>(classes_.tags);
        return Convert(job, reserved, progress);
    } catch (const ComponentError &e) {
        return finished(job, JobOutcome::Failed, e.what());
    }
}

JobResult JobConversion::Convert(const EngineJob &job, const ReservedOutput &reserved, const Progress &progress) {
    const auto failed = [&](const Failure &failure) {
        return finished(job, failure.stopped ? JobOutcome::Stopped : JobOutcome::Failed, failure.reason);
    };
    measurement_.reset();
    meter_ = run_.settings.ReplayGain != 0 ? std::make_shared<LoudnessMeter>() : nullptr;
    JobFiles files(components_, job.sourcePath, reserved.path);
    files.replace = reserved.use == ReservedOutput::Use::Replace;
    SourceFormat format;
    Encoded encoded;
    std::string placed;
    if (StepResult failure = OpenSource(files, job.sourcePath)) return failed(*failure);
    if (StepResult failure = PlanOutput(files, job, format)) return failed(*failure);
    if (StepResult failure = PlanGain(job, format)) return failed(*failure);
    if (StepResult failure = EncodeAll(files, format, progress, encoded)) return failed(*failure);
    // What the writer made is measured before the tags, which only have to keep it whole.
    if (StepResult failure = VerifyOutput(files, format, encoded, Measure::Exactly)) return failed(*failure);
    if (StepResult failure = MeasureLoudness(files)) return failed(*failure);
    if (StepResult failure = WriteTags(files, job, format, encoded)) return failed(*failure);
    // Saving the tags rewrites the file: none of the audio may be lost on the way.
    if (StepResult failure = VerifyOutput(files, format, encoded, Measure::NoShorter)) return failed(*failure);
    if (files.replace)
        if (StepResult failure = KeepsTheReplacedFile(format, encoded, reserved.path)) return failed(*failure);
    if (StepResult failure = Publish(files, job, placed)) return failed(*failure);
    JobResult result = PublishedResult(job, format, encoded, placed);
    if (result.outcome == JobOutcome::Converted && meter_ && meter_->measured()) measurement_ = meter_;
    return result;
}

JobConversion::StepResult JobConversion::OpenSource(JobFiles &files, const std::string &sourcePath) {
    try {
        files.source.Open(sourcePath);
    } catch (const ComponentError &e) {
        return Failure{"Cannot open the source: " + e.reason()};
    }
    return {};
}

JobConversion::StepResult JobConversion::PlanOutput(JobFiles &files, const EngineJob &job, SourceFormat &format) {
    // The run made the output folder; the folders kept below it come as their jobs do.
    if (const std::string folder = OutputFolderFor(job, run_.outputFolder, run_.settings);
        folder != run_.outputFolder) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (!FolderExists(folder))
            return Failure{"Cannot create the folder \"" + folder +
                           "\": " + (error ? error.message() : std::string("a file has its name"))};
    }

    // Removed again, whatever happens below, unless it is published.
    const PartialOutput &partial = files.partial.emplace(files.reservedPath);
    if (!partial.ok()) return Failure{"Cannot write \"" + files.reservedPath + "\": " + partial.error()};
    try {
        format.channels = files.source.Channels();
        format.sampleRate = files.source.SampleRate();
        format.announcedFrames = files.source.Length();
        if (job.cueTrack) SeekToTrack(files.source, *job.cueTrack, format);
        ApplyFormatSettings(run_.format, run_.settings, files.writer, *components_.lameEnc.get());
        if (auto tap = queryInterface<EncoderInputTap>(&files.writer))
            tap->SetSampleObserver(LosslessOutput() ? meter_.get() : nullptr);
        files.writer.CreateOutput(files.output(), FormatCode(run_.format));
        // Without a word length the writer rounds, as it does for callers that know none.
        files.writer.SetInputSampleBits(run_.settings.Dither != 0 ? files.source.SampleBits() : 0);
        files.writer.SetInputFormat(format.channels, format.sampleRate);
    } catch (const ComponentError &e) {
        return Failure{files.Shown(e.reason())};
    }
    return {};
}

JobConversion::StepResult JobConversion::PlanGain(const EngineJob &job, SourceFormat &format) {
    if (run_.settings.Normalize == 0) return {};
    // A reader of its own: the job's stands where the conversion starts.
    AudioComponents own;
    LoudnessMeter meter(format.channels == 1 && SettingsChannels(run_.format, run_.settings) == 2);
    try {
        own.reader = CreateInstance<AudioFile2>(classes_.reader);
        own.wmaFile = CreateInstance<WMAFile2>(classes_.wmaFile);
        SourceReader reader = SourceReader::ForPath(own, job.sourcePath);
        reader.Open(job.sourcePath);
        SourceFormat range = format;
        range.announcedFrames = reader.Length();
        if (job.cueTrack) SeekToTrack(reader, *job.cueTrack, range);
        const std::int64_t blockSize = static_cast<std::int64_t>(format.sampleRate) * format.channels;
        for (std::int64_t read = 0;;) {
            const std::int64_t left = range.lastFrames < 0 ? blockSize : range.lastFrames * format.channels - read;
            if (left <= 0) break;
            SampleBlock block;
            try {
                block = reader.ReadBlock(std::min(blockSize, left));
            } catch (const ComponentError &e) {
                // What the conversion will find of a cut-off source is what is measured.
                if (e.result() != hr::E_SOURCE_CUT_OFF_) throw;
            }
            if (block.empty()) break;
            read += static_cast<std::int64_t>(block.elementCount());
            meter.Observe(block.samples.data(), static_cast<int>(block.elementCount() / format.channels),
                          format.channels, format.sampleRate);
            if (stop_.stop_requested()) {
                reader.CloseQuietly();
                return Failure{"Stopped by the user", true};
            }
        }
        reader.Close();
    } catch (const ComponentError &e) {
        return Failure{"The loudness of the source could not be measured: " + e.reason()};
    } catch (const std::exception &e) {
        return Failure{std::string("The loudness of the source could not be measured: ") + e.what()};
    }
    format.gain = NormalizingGain(meter, std::clamp(run_.settings.NormalizeLoudness, -70, 0),
                                  std::clamp(run_.settings.NormalizeTruePeak, -20, 0));
    return {};
}

JobConversion::StepResult JobConversion::EncodeAll(JobFiles &files, const SourceFormat &format,
                                                   const Progress &progress, Encoded &encoded) {
    const std::int64_t blockSize = static_cast<std::int64_t>(format.sampleRate) * format.channels;
    // A damaged header may state any length; keep the arithmetic in range.
    const double total = static_cast<double>(format.announcedFrames) * format.channels;
    std::int64_t written = 0;  // samples of all channels
    try {
        int shown = -1;
        for (;;) {
            SampleBlock block;
            const std::int64_t left = format.lastFrames < 0 ? blockSize : format.lastFrames * format.channels - written;
            if (left <= 0) break;
            try {
                block = files.source.ReadBlock(std::min(blockSize, left));
            } catch (const ComponentError &e) {
                if (e.result() != hr::E_SOURCE_CUT_OFF_) throw;
                encoded.endsEarly = true;
            }
            if (block.empty()) break;
            if (format.gain != 1)
                for (float &sample : block.samples) sample *= format.gain;
            files.writer.WriteBlock(block);
            written += static_cast<std::int64_t>(block.elementCount());
            block = {};
            const int percent = total > 0 ? static_cast<int>(std::min(100.0, written / total * 100.0)) : 0;
            if (percent != shown) progress(shown = percent);
            if (stop_.stop_requested()) return Failure{"Stopped by the user", true};
        }
        files.source.Close();
        // A damaged source can open yet yield nothing: only a header that announces
        // no audio (none beyond the cut-off margin: a Vorbis stream without audio
        // counts the frames its decoder needs to start) makes an empty output whole.
        if (written == 0 &&
            (format.announcedFrames > CutOffMargin(format.announcedFrames, format.sampleRate) || encoded.endsEarly))
            throw ComponentError(hr::E_FAIL_, "AudioFile2", "no audio could be decoded from the source");
        if (const OutputFormat output = run_.format; written == 0 && !OutputCanBeEmpty(output))
            throw ComponentError(hr::E_FAIL_, "AudioFile2", EmptyOutputRefusal(output));
        files.writer.Close();
    } catch (const ComponentError &e) {
        return Failure{files.Shown(e.reason())};
    }
    encoded.writtenFrames = written / format.channels;
    return {};
}

JobConversion::StepResult JobConversion::VerifyOutput(const JobFiles &files, const SourceFormat &format,
                                                      const Encoded &encoded, Measure measure) {
    const std::string &path = files.output();
    SourceReader reader = SourceReader::ForPath(components_, path);
    std::int64_t length = 0;
    int rate = 0;
    try {
        reader.Open(path);
        length = reader.Length();
        rate = reader.SampleRate();
        outputChannels_ = reader.Channels();
        // An empty output is whole when it decodes to nothing: containers may
        // count the frames a decoder needs to start (a Vorbis granule, WMA's
        // held-back frame) in their length.
        if (encoded.writtenFrames == 0) {
            const int channels = reader.Channels();
            length =
                static_cast<std::int64_t>(reader.ReadBlock(std::int64_t{4096} * channels).elementCount()) / channels;
        }
        reader.Close();
    } catch (const ComponentError &e) {
        reader.CloseQuietly();
        return Failure{"The finished output cannot be read back: " + files.Shown(e.reason())};
    }
    const std::int64_t expected = format.sampleRate > 0 ? encoded.writtenFrames * rate / format.sampleRate : 0;
    const OutputLengthTolerance tolerance = FinishedOutputTolerance(FormatCode(run_.format), rate);
    const bool whole =
        measure == Measure::Exactly ? tolerance.Accepts(expected, length) : length >= expected - tolerance.fewer;
    if (rate > 0 && whole) return {};
    const double seconds = rate > 0 ? static_cast<double>(length) / rate : 0;
    return Failure{"The finished output holds " + FormatDuration(seconds) + " of the " +
                   FormatDuration(static_cast<double>(expected) / std::max(rate, 1)) + " written to it"};
}

bool JobConversion::LosslessOutput() const {
    switch (run_.format) {
    case OutputFormat::Flac:
    case OutputFormat::Aiff:
    case OutputFormat::WavPack: return true;
    case OutputFormat::Wav: return run_.settings.WavFormat == 0;  // PCM, not ADPCM, GSM or DSP
    default: return false;
    }
}

JobConversion::StepResult JobConversion::MeasureLoudness(const JobFiles &files) {
    if (!meter_ || LosslessOutput()) return {};
    const std::string &path = files.output();
    SourceReader reader = SourceReader::ForPath(components_, path);
    try {
        reader.Open(path);
        const int channels = reader.Channels();
        const int rate = reader.SampleRate();
        for (;;) {
            const SampleBlock block = reader.ReadBlock(std::int64_t{rate} * channels);
            if (block.empty()) break;
            meter_->Observe(block.samples.data(), static_cast<int>(block.elementCount() / channels), channels, rate);
            if (stop_.stop_requested()) {
                reader.CloseQuietly();
                return Failure{"Stopped by the user", true};
            }
        }
        reader.Close();
    } catch (const ComponentError &e) {
        reader.CloseQuietly();
        return Failure{"The finished output cannot be read back: " + files.Shown(e.reason())};
    } catch (const std::exception &e) {
        reader.CloseQuietly();
        return Failure{std::string("The loudness could not be measured: ") + e.what()};
    }
    return {};
}

JobTags JobConversion::OutputTags(const EngineJob &job, const SourceFormat &format) const {
    JobTags tags = job.tags;
    if (meter_ && meter_->measured()) {
        // An album's gain comes once its last job is done; a carried one is the source album's.
        RemoveLoudnessFields(tags.otherFields);
        SetLoudnessFields(tags.otherFields, run_.format, LoudnessScope::Track,
                          {meter_->IntegratedLoudness(), meter_->TruePeak()});
    } else if (format.gain != 1 || (outputChannels_ > 0 && outputChannels_ < format.channels)) {
        RemoveLoudnessFields(tags.otherFields);
    }
    return tags;
}

JobConversion::StepResult JobConversion::WriteTags(const JobFiles &files, const EngineJob &job,
                                                   const SourceFormat &format, const Encoded &encoded) {
    // A job without tags has nothing to write, and its output is never lost to a
    // tag save. FFmpeg reads the chunks after an empty data chunk as audio: an
    // empty WAV keeps no tags.
    const bool tagsFit = encoded.writtenFrames > 0 || InfoOf(run_.format).emptyKeepsTags;
    const JobTags fields = OutputTags(job, format);
    if (!tagsFit || !HasTags(fields)) return {};
    try {
        DuvuvAraruruzeze2 &tags = *components_.tags.get();
        // Read first: opening the source for its picture fills every field of the component.
        const JobPicture picture = LoadedPicture(tags, job.sourcePath, job.tags.picture);
        SetTags(tags, fields, picture);
        tags.SaveTo(files.output());
    } catch (const ComponentError &e) {
        return Failure{"The tags could not be written: " + files.Shown(e.reason())};
    }
    return {};
}

JobConversion::StepResult JobConversion::Publish(JobFiles &files, const EngineJob &job, std::string &placedPath) {
    try {
        if (files.replace) {
            files.partial->Replace(files.reservedPath);
            placedPath = files.reservedPath;
            return {};
        }
        placedPath = files.partial->Publish(files.reservedPath, [&](const std::string &) {
            return names_.Reserve(job, run_.outputFolder, run_.settings, run_.format);
        });
    } catch (const std::runtime_error &e) {
        return Failure{"Cannot write \"" + files.reservedPath + "\": " + e.what()};
    }
    return {};
}

JobConversion::StepResult JobConversion::KeepsTheReplacedFile(const SourceFormat &format, const Encoded &encoded,
                                                              const std::string &path) {
    const std::int64_t written = encoded.writtenFrames;
    const std::int64_t announced = format.announcedFrames;
    const int rate = format.sampleRate;
    const bool shortOfHeader = announced > 0 && written < announced - CutOffMargin(announced, rate);
    if (!shortOfHeader && !encoded.endsEarly) return {};
    const std::string kept = "; \"" + path + "\" was left as it was";
    return Failure{(shortOfHeader ? CutOffReason(written, announced, rate) : MissingEndReason(written, rate)) + kept};
}

JobResult JobConversion::PublishedResult(const EngineJob &job, const SourceFormat &format, const Encoded &encoded,
                                         const std::string &placedPath) const {
    const std::int64_t written = encoded.writtenFrames;
    const std::int64_t announced = format.announcedFrames;
    const int rate = format.sampleRate;
    // What could be decoded of a cut-off source is kept, but the job did not succeed.
    const bool shortOfHeader = announced > 0 && written < announced - CutOffMargin(announced, rate);
    if (shortOfHeader || encoded.endsEarly) {
        JobResult result = finished(job, JobOutcome::Failed,
                                    shortOfHeader ? CutOffReason(written, announced, rate, placedPath)
                                                  : MissingEndReason(written, rate, placedPath),
                                    placedPath);
        result.sourceLengthMs = written * 1000 / rate;
        return result;
    }
    return finished(job, JobOutcome::Converted, LeftOutCoverNote(job.tags.picture, run_.format), placedPath);
}

}  // namespace sonvera
