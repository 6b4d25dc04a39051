#include "ConversionRun.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "FolderHelpers.h"
#include "OutputNaming.h"
#include "ServicedCall.h"
#include "app/UserMessages.h"
#include "jobs/SourceReader.h"
#include "settings/ApplyFormatSettings.h"

namespace sonvera {
namespace {

const char *const kFolderFailedMessage =
    "Create output directory failed!\nPlease change output directory with clicking the Change button! ";
const char *const kNoFormatMessage = "Please choose an output format first!";

// Closes a component on a path that is already failing; its own error adds nothing.
template <typename F>
void closeQuietly(F &&close) {
    try {
        close();
    } catch (const ComponentError &) {
    }
}

}  // namespace

ConversionRun::ConversionRun(JobList &jobs, AudioComponents &components, OutputSettings &settings,
                             ConversionHost &host, bool &converting)
    : jobs_(jobs), components_(components), settings_(settings), host_(host), converting_(converting) {}

int ConversionRun::FormatCode(int formatItem) {
    switch (formatItem) {
        case 0: return outputcode::Mp3;
        case 1: return outputcode::Wma;
        case 2: return outputcode::Wav;
        case 3: return outputcode::Ogg;
        case 4: return outputcode::Mp2;
        default: return 0;
    }
}

void ConversionRun::OnConvert() {
    const std::string folder = host_.OutputFolderText();
    if (!FolderExists(folder) && !CreateFolderPath(folder)) {
        userMessages().Show(kFolderFailedMessage, MessageIcon::Warning);
        return;
    }
    if (converting_) {
        converting_ = false;  // noticed by the run after its current block
        return;
    }
    if (running_) return;  // a stop is pending: never start a run inside the run

    const int formatItem = host_.FormatSelectorItem();
    if (FormatCode(formatItem) == 0) {
        userMessages().Show(kNoFormatMessage, MessageIcon::Warning);
        return;
    }
    for (int i = 0; i < jobs_.Count(); ++i) {
        if (!jobs_.At(i)->checked) continue;
        if (!CheckTitleForRename(*jobs_.At(i), settings_)) return;
        jobs_.At(i)->statusReason.clear();
        jobs_.SetStatusText(i, "--");
    }

    host_.SetConvertButtonText("Stop");
    converting_ = true;
    running_ = true;
    host_.SetControlsEnabled(false);
    host_.StopPreview();

    for (int index = 0; index < jobs_.Count(); ++index) {
        if (!jobs_.At(index)->checked) continue;
        if (ConvertJobAt(index, formatItem) == Outcome::Stopped) {
            running_ = false;
            host_.SetConvertButtonText("Convert");
            host_.SetControlsEnabled(true);
            host_.RefreshCommandStates();
            return;
        }
    }
    EndRun();
}

void ConversionRun::EndRun() {
    host_.SetControlsEnabled(true);
    host_.RefreshCommandStates();
    host_.SetConvertButtonText("Convert");
    converting_ = false;
    running_ = false;
}

void ConversionRun::FinishJob(int index, const std::string &status, const std::string &reason) {
    jobs_.HideProgress(index);
    jobs_.SetChecked(index, false);
    jobs_.At(index)->statusReason = reason;
    jobs_.SetStatusText(index, status);
}

ConversionRun::Outcome ConversionRun::ConvertJobAt(int index, int formatItem) {
    const ConvertJob job = *jobs_.At(index);
    const std::string folder = host_.OutputFolderText();
    SourceReader reader = SourceReader::ForPath(components_, job.sourcePath);
    try {
        reader.Open(job.sourcePath);
    } catch (const ComponentError &e) {
        reader.CloseQuietly();
        FinishJob(index, "X", "Cannot open the source: " + e.reason());
        return Outcome::Failed;
    }

    AudioFile2 *writer = nullptr;
    std::string output;
    bool outputCreated = false;
    try {
        writer = components_.writer.operator->();
        const int channels = reader.Channels();
        const int sampleRate = reader.SampleRate();
        const std::int64_t blockSize = static_cast<std::int64_t>(sampleRate) * channels;
        // A damaged header may state any length; keep the arithmetic in range.
        const double total = static_cast<double>(reader.Length()) * channels;
        ApplyFormatSettings(static_cast<OutputFormat>(formatItem), settings_, *writer,
                            *components_.lameEnc.operator->());
        const ClaimedOutput claimed = ClaimOutputPath(job, folder, settings_, formatItem);
        output = claimed.path;
        outputCreated = claimed.created;
        writer->CreateOutput(output, FormatCode(formatItem));
        outputCreated = true;
        writer->SetInputFormat(reader.Channels(), reader.SampleRate());
        jobs_.ShowProgress(index);

        std::int64_t written = 0;
        for (;;) {
            SampleBlock block = reader.ReadBlock(blockSize);
            if (block.empty()) break;
            writer->WriteBlock(block);
            written += static_cast<std::int64_t>(block.elementCount());
            block = {};
            host_.PumpMessages();
            const int percent = total > 0 ? static_cast<int>(std::min(100.0, written / total * 100.0)) : 0;
            jobs_.SetProgressPercent(index, percent);
            if (!converting_) {
                reader.CloseQuietly();
                closeQuietly([&] { writer->Close(); });
                FinishJob(index, "X", "Stopped by the user");
                return Outcome::Stopped;
            }
        }
        reader.Close();
        // A damaged source can open yet yield nothing; an output without audio is no conversion.
        if (written == 0) throw ComponentError(hr::E_FAIL_, "AudioFile2", "no audio could be decoded from the source");
        writer->Close();
    } catch (const ComponentError &e) {
        reader.CloseQuietly();
        if (writer) closeQuietly([&] { writer->Close(); });
        // An output cut short by a failure must not pass for a finished file,
        // nor may a refused one leave its claimed name behind.
        if (outputCreated) std::remove(output.c_str());
        FinishJob(index, "X", e.reason());
        return Outcome::Failed;
    }

    std::string tagFailure;
    try {
        DuvuvAraruruzeze2 &tags = *components_.tags.operator->();
        tags.SetAlbum(job.tags.album);
        tags.SetArtist(job.tags.artist);
        tags.SetTitle(job.tags.title);
        tags.SetComments(job.tags.comments);
        tags.SetYear(job.tags.year);
        tags.SetTrack(static_cast<std::int16_t>(job.tags.track));
        tags.SetGenre(static_cast<std::int16_t>(job.tags.genre));
        // Ogg and WMA headers, and MPEG tags outgrowing their room, move the whole file.
        CallWhileServicing(host_, [&] { tags.SaveTo(output); });
    } catch (const ComponentError &e) {
        tagFailure = "Converted, but the tags could not be written: " + e.reason();
    }
    FinishJob(index, tagFailure.empty() ? "OK" : "X", tagFailure);
    // A stop asked for while the tags were written ends the run with this job.
    if (!converting_) return Outcome::Stopped;
    return tagFailure.empty() ? Outcome::Converted : Outcome::Failed;
}

}  // namespace sonvera
