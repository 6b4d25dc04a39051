#include "JobConversion.h"

#include <algorithm>
#include <cstdio>

#include "components/ComponentRegistry.h"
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

}  // namespace

JobConversion::JobConversion(const RunRequest &run, const ComponentClasses &classes, const std::atomic<bool> &stop)
    : run_(run), classes_(classes), stop_(stop) {}

int JobConversion::FormatCode(int formatItem) {
    switch (formatItem) {
        case 0: return outputcode::Mp3;
        case 1: return outputcode::Wma;
        case 2: return outputcode::Wav;
        case 3: return outputcode::Ogg;
        case 4: return outputcode::Mp2;
        default: return 0;
    }
}

void JobConversion::DropOutput(const ClaimedOutput &output, bool written) {
    if (output.created || written) std::remove(output.path.c_str());
}

JobResult JobConversion::Run(const EngineJob &job, const ClaimedOutput &output, const Progress &progress) {
    try {
        components_.reader = CreateInstance<AudioFile2>(classes_.reader);
        components_.writer = CreateInstance<AudioFile2>(classes_.writer);
        components_.wmaFile = CreateInstance<WMAFile2>(classes_.wmaFile);
        components_.lameEnc = CreateInstance<AudioFile2LameEnc>(classes_.lameEnc);
        components_.tags = CreateInstance<DuvuvAraruruzeze2>(classes_.tags);
    } catch (const ComponentError &e) {
        DropOutput(output, false);
        return finished(job, "X", e.what());
    }
    return Convert(job, output, progress);
}

JobResult JobConversion::Convert(const EngineJob &job, const ClaimedOutput &claimed, const Progress &progress) {
    const std::string &output = claimed.path;
    SourceReader reader = SourceReader::ForPath(components_, job.sourcePath);
    try {
        reader.Open(job.sourcePath);
    } catch (const ComponentError &e) {
        reader.CloseQuietly();
        DropOutput(claimed, false);
        return finished(job, "X", "Cannot open the source: " + e.reason());
    }

    AudioFile2 &writer = *components_.writer.get();
    bool created = false;
    try {
        const int channels = reader.Channels();
        const int sampleRate = reader.SampleRate();
        const std::int64_t blockSize = static_cast<std::int64_t>(sampleRate) * channels;
        // A damaged header may state any length; keep the arithmetic in range.
        const double total = static_cast<double>(reader.Length()) * channels;
        ApplyFormatSettings(static_cast<OutputFormat>(run_.formatItem), run_.settings, writer,
                            *components_.lameEnc.get());
        writer.CreateOutput(output, FormatCode(run_.formatItem));
        created = true;
        writer.SetInputFormat(reader.Channels(), reader.SampleRate());

        std::int64_t written = 0;
        int shown = -1;
        for (;;) {
            SampleBlock block = reader.ReadBlock(blockSize);
            if (block.empty()) break;
            writer.WriteBlock(block);
            written += static_cast<std::int64_t>(block.elementCount());
            block = {};
            const int percent = total > 0 ? static_cast<int>(std::min(100.0, written / total * 100.0)) : 0;
            if (percent != shown) progress(shown = percent);
            if (stop_) {
                reader.CloseQuietly();
                closeQuietly([&] { writer.Close(); });
                return finished(job, "X", "Stopped by the user", output);
            }
        }
        reader.Close();
        // A damaged source can open yet yield nothing; an output without audio is no conversion.
        if (written == 0) throw ComponentError(hr::E_FAIL_, "AudioFile2", "no audio could be decoded from the source");
        writer.Close();
    } catch (const ComponentError &e) {
        reader.CloseQuietly();
        closeQuietly([&] { writer.Close(); });
        // An output cut short by a failure must not pass for a finished file,
        // nor may a refused one leave its claimed name behind.
        DropOutput(claimed, created);
        return finished(job, "X", e.reason());
    }

    try {
        DuvuvAraruruzeze2 &tags = *components_.tags.get();
        tags.SetAlbum(job.tags.album);
        tags.SetArtist(job.tags.artist);
        tags.SetTitle(job.tags.title);
        tags.SetComments(job.tags.comments);
        tags.SetYear(job.tags.year);
        tags.SetTrack(static_cast<std::int16_t>(job.tags.track));
        tags.SetGenre(static_cast<std::int16_t>(job.tags.genre));
        tags.SaveTo(output);
    } catch (const ComponentError &e) {
        return finished(job, "X", "Converted, but the tags could not be written: " + e.reason(), output);
    }
    return finished(job, "OK", "", output);
}

}  // namespace sonvera
