#include "JobConversion.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "FolderHelpers.h"
#include "LengthChecks.h"
#include "PartialOutput.h"
#include "components/ComponentRegistry.h"
#include "components/CoverPicture.h"
#include "components/OutputLength.h"
#include "components/SourceCutOff.h"
#include "jobs/JobFormat.h"
#include "jobs/PictureStore.h"
#include "jobs/SourceReader.h"
#include "settings/ApplyFormatSettings.h"

namespace sonvera {
namespace {

// Closes a component on a path that is already failing; its own error adds nothing.
template <typename F>
void closeQuietly(F &&close) {
    try {
        close();
    } catch (const ComponentError &) {
    }
}

JobResult finished(const EngineJob &job, std::string status, std::string reason, std::string output = {}) {
    JobResult result;
    result.id = job.id;
    result.status = std::move(status);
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
           static_cast<std::int16_t>(tags.track) > 0 || !tags.picture.empty();
}

// An OK job whose source's cover was too large to carry says so in its status tip.
std::string LeftOutCoverNote(const JobPicture &picture, int formatItem) {
    // A WAV output keeps no picture at all.
    if (picture.leftOutBytes == 0 || formatItem == static_cast<int>(OutputFormat::Wav)) return {};
    char size[32];
    std::snprintf(size, sizeof size, "%.1f MiB", static_cast<double>(picture.leftOutBytes) / (1 << 20));
    return std::string("The source's cover was left out: it has ") + size + ", and covers over " +
           std::to_string(CoverPicture::kMaxBytes >> 20) + " MiB are not carried";
}

}  // namespace

JobConversion::JobConversion(const RunRequest &run, const ComponentClasses &classes, OutputReservations &names,
                             const std::atomic<bool> &stop)
    : run_(run), classes_(classes), names_(names), stop_(stop) {}

int JobConversion::FormatCode(int formatItem) {
    const OutputFormatInfo *format = OutputFormatAt(formatItem);
    return format ? format->code : 0;
}

JobResult JobConversion::Run(const EngineJob &job, const std::string &reservedPath, const Progress &progress) {
    try {
        components_.reader = CreateInstance<AudioFile2>(classes_.reader);
        components_.writer = CreateInstance<AudioFile2>(classes_.writer);
        components_.wmaFile = CreateInstance<WMAFile2>(classes_.wmaFile);
        components_.lameEnc = CreateInstance<AudioFile2LameEnc>(classes_.lameEnc);
        components_.tags = CreateInstance<DuvuvAraruruzeze2>(classes_.tags);
        return Convert(job, reservedPath, progress);
    } catch (const ComponentError &e) {
        return finished(job, "X", e.what());
    }
}

JobResult JobConversion::Convert(const EngineJob &job, const std::string &reservedPath, const Progress &progress) {
    SourceReader reader = SourceReader::ForPath(components_, job.sourcePath);
    try {
        reader.Open(job.sourcePath);
    } catch (const ComponentError &e) {
        reader.CloseQuietly();
        return finished(job, "X", "Cannot open the source: " + e.reason());
    }

    // The run made the output folder; the folders kept below it come as their jobs do.
    if (const std::string folder = OutputFolderFor(NamingInputs(job), run_.outputFolder, run_.settings);
        folder != run_.outputFolder) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (!FolderExists(folder)) {
            reader.CloseQuietly();
            return finished(job, "X",
                            "Cannot create the folder \"" + folder + "\": " +
                                (error ? error.message() : std::string("a file has its name")));
        }
    }

    // Removed again, whatever happens below, unless it is published.
    PartialOutput partial(reservedPath);
    if (!partial.ok()) {
        reader.CloseQuietly();
        return finished(job, "X", "Cannot write \"" + reservedPath + "\": " + partial.error());
    }
    const std::string &output = partial.path();
    AudioFile2 &writer = *components_.writer.get();
    int sampleRate = 0;
    std::int64_t announced = 0;
    std::int64_t written = 0;
    bool endsEarly = false;  // the source's stream lacks its end
    try {
        const int channels = reader.Channels();
        sampleRate = reader.SampleRate();
        announced = reader.Length();
        const std::int64_t blockSize = static_cast<std::int64_t>(sampleRate) * channels;
        // A damaged header may state any length; keep the arithmetic in range.
        const double total = static_cast<double>(announced) * channels;
        ApplyFormatSettings(static_cast<OutputFormat>(run_.formatItem), run_.settings, writer,
                            *components_.lameEnc.get());
        writer.CreateOutput(output, FormatCode(run_.formatItem));
        writer.SetInputFormat(reader.Channels(), reader.SampleRate());

        int shown = -1;
        for (;;) {
            SampleBlock block;
            try {
                block = reader.ReadBlock(blockSize);
            } catch (const ComponentError &e) {
                if (e.result() != hr::E_SOURCE_CUT_OFF_) throw;
                endsEarly = true;
            }
            if (block.empty()) break;
            writer.WriteBlock(block);
            written += static_cast<std::int64_t>(block.elementCount());
            block = {};
            const int percent = total > 0 ? static_cast<int>(std::min(100.0, written / total * 100.0)) : 0;
            if (percent != shown) progress(shown = percent);
            if (stop_) {
                reader.CloseQuietly();
                closeQuietly([&] { writer.Close(); });
                JobResult result = finished(job, "X", "Stopped by the user");
                result.stopped = true;
                return result;
            }
        }
        reader.Close();
        // A damaged source can open yet yield nothing: only a header that announces
        // no audio (none beyond the cut-off margin: a Vorbis stream without audio
        // counts the frames its decoder needs to start) makes an empty output whole.
        if (written == 0 && (announced > CutOffMargin(announced, sampleRate) || endsEarly))
            throw ComponentError(hr::E_FAIL_, "AudioFile2", "no audio could be decoded from the source");
        if (const auto format = static_cast<OutputFormat>(run_.formatItem); written == 0 && !OutputCanBeEmpty(format))
            throw ComponentError(hr::E_FAIL_, "AudioFile2", EmptyOutputRefusal(format));
        writer.Close();
        written /= channels;
    } catch (const ComponentError &e) {
        reader.CloseQuietly();
        closeQuietly([&] { writer.Close(); });
        return finished(job, "X", Renamed(e.reason(), output, reservedPath));
    }

    // What the writer made is measured before the tags, which only have to keep it whole.
    if (std::string problem = CheckOutput(output, reservedPath, written, sampleRate, Measure::Exactly);
        !problem.empty())
        return finished(job, "X", problem);

    // A job without tags has nothing to write, and its output is never lost to a
    // tag save. FFmpeg reads the chunks after an empty data chunk as audio: an
    // empty WAV keeps no tags.
    const bool tagsFit = written > 0 || static_cast<OutputFormat>(run_.formatItem) != OutputFormat::Wav;
    if (tagsFit && HasTags(job.tags)) {
        try {
            DuvuvAraruruzeze2 &tags = *components_.tags.get();
            // Read first: opening the source for its picture fills every field of the component.
            const JobPicture picture = LoadedPicture(tags, job.sourcePath, job.tags.picture);
            tags.SetAlbum(job.tags.album);
            tags.SetArtist(job.tags.artist);
            tags.SetTitle(job.tags.title);
            tags.SetComments(job.tags.comments);
            tags.SetYear(job.tags.year);
            tags.SetTrack(static_cast<std::int16_t>(job.tags.track));
            tags.SetGenre(static_cast<std::int16_t>(job.tags.genre));
            // The component is reused for the next job: a picture is set or cleared every time.
            if (auto cover = queryInterface<CoverPicture>(&tags)) {
                if (picture.empty())
                    cover->ClearPicture();
                else
                    cover->SetPicture(picture.bytes, picture.mimeType);
            }
            tags.SaveTo(output);
        } catch (const ComponentError &e) {
            return finished(job, "X", "The tags could not be written: " + Renamed(e.reason(), output, reservedPath));
        }
    }

    // Saving the tags rewrites the file: none of the audio may be lost on the way.
    if (std::string problem = CheckOutput(output, reservedPath, written, sampleRate, Measure::NoShorter);
        !problem.empty())
        return finished(job, "X", problem);

    try {
        const ConvertJob named = NamingInputs(job);
        const std::string placed = partial.Publish(reservedPath, [&](const std::string &) {
            return names_.Reserve(named, run_.outputFolder, run_.settings, run_.formatItem);
        });
        // What could be decoded of a cut-off source is kept, but the job did not succeed.
        const bool shortOfHeader = announced > 0 && written < announced - CutOffMargin(announced, sampleRate);
        if (shortOfHeader || endsEarly) {
            JobResult result = finished(job, "X",
                                        shortOfHeader ? CutOffReason(written, announced, sampleRate, placed)
                                                      : MissingEndReason(written, sampleRate, placed),
                                        placed);
            result.sourceLengthMs = written * 1000 / sampleRate;
            return result;
        }
        return finished(job, "OK", LeftOutCoverNote(job.tags.picture, run_.formatItem), placed);
    } catch (const std::runtime_error &e) {
        return finished(job, "X", "Cannot write \"" + reservedPath + "\": " + e.what());
    }
}

std::string JobConversion::CheckOutput(const std::string &path, const std::string &shownPath,
                                       std::int64_t writtenFrames, int sourceRate, Measure measure) {
    SourceReader reader = SourceReader::ForPath(components_, path);
    std::int64_t length = 0;
    int rate = 0;
    try {
        reader.Open(path);
        length = reader.Length();
        rate = reader.SampleRate();
        // An empty output is whole when it decodes to nothing: containers may
        // count the frames a decoder needs to start (a Vorbis granule, WMA's
        // held-back frame) in their length.
        if (writtenFrames == 0) {
            const int channels = reader.Channels();
            length =
                static_cast<std::int64_t>(reader.ReadBlock(std::int64_t{4096} * channels).elementCount()) / channels;
        }
        reader.Close();
    } catch (const ComponentError &e) {
        reader.CloseQuietly();
        return "The finished output cannot be read back: " + Renamed(e.reason(), path, shownPath);
    }
    const std::int64_t expected = sourceRate > 0 ? writtenFrames * rate / sourceRate : 0;
    const OutputLengthTolerance tolerance = FinishedOutputTolerance(FormatCode(run_.formatItem), rate);
    const bool whole = measure == Measure::Exactly ? tolerance.Accepts(expected, length)
                                                   : length >= expected - tolerance.fewer;
    if (rate > 0 && whole) return {};
    const double seconds = rate > 0 ? static_cast<double>(length) / rate : 0;
    return "The finished output holds " + FormatDuration(seconds) + " of the " +
           FormatDuration(static_cast<double>(expected) / std::max(rate, 1)) + " written to it";
}

}  // namespace sonvera
