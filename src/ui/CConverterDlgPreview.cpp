// The preview player: plays the selected job's source through the reader
// that fits its type, and follows the play button, the slider and the
// player's events.
#include "CConverterDlg.h"
#include "app/UserMessages.h"
#include "controls/CXListCtrl.h"
#include "jobs/SourceType.h"

namespace sonvera {
namespace {

constexpr int kPlaying = 0;
constexpr int kPaused = 1;
constexpr int kStopped = 2;
constexpr int kPreviewBlockMs = 200;

}  // namespace

// The source being previewed: WMAFile2 for WMA files, else the first AudioFile2.
struct PreviewSource {
    AudioComponents &c;
    bool wma;
    std::int64_t Length() { return wma ? c.wmaFile->GetLength() : c.reader->GetLength(); }
    void Seek(std::int64_t frame) { wma ? c.wmaFile->Seek(frame, kSeekFromStart) : c.reader->Seek(frame, kSeekFromStart); }
    SampleBlock ReadBlock(std::int64_t elements) {
        return wma ? c.wmaFile->ReadBlock(elements) : c.reader->ReadBlock(elements);
    }
    void Close() { wma ? c.wmaFile->Close() : c.reader->Close(); }
};

void CConverterDlg::OnPlayButtonCommand(int command) {
    switch (command) {
        case 1:
            if (list_->GetSelectedRow() == -1) return;
            if (previewState == kStopped) {
                StartPreview();
            } else if (previewState == kPaused) {
                PreviewSource source{components_, previewIsWma};
                source.Seek(previewPositionBase);
                components_.player->Start();
                FeedPreviewBlock();
                previewState = kPlaying;
                if (playButton_) playButton_->ShowPlaying();
            }
            return;
        case 2:
            // Pausing anything but a playing preview would lose its place.
            if (previewState == kPlaying) PausePreview();
            return;
        case 3:
            if (previewState != kStopped) StopPreview();
            return;
        default:
            return;
    }
}

void CConverterDlg::StartPreview() {
    previewPositionBase = 0;
    const std::string path = list_->GetCellText(list_->GetSelectedRow(), column::Path);
    try {
        previewIsWma = IsWmaSourceType(ClassifySourceType(path));
        int channels = 0;
        int sampleRate = 0;
        if (previewIsWma) {
            components_.wmaFile->Open(path);
            channels = components_.wmaFile->GetChannels();
            sampleRate = components_.wmaFile->GetSampleRate();
        } else {
            components_.reader->Open(path, 0, 1);
            channels = components_.reader->GetChannels();
            sampleRate = components_.reader->GetSampleRate();
        }
        components_.player->SetFormat(sampleRate, channels);
        previewBlockElements = components_.player->GetBlockSize(kPreviewBlockMs);
        components_.player->Start();
        FeedPreviewBlock();
        previewState = kPlaying;
        if (playButton_) playButton_->ShowPlaying();
    } catch (const ComponentError &) {
        // Nothing is left half-open: the source closes again.
        try {
            PreviewSource{components_, previewIsWma}.Close();
        } catch (const ComponentError &) {
        }
        userMessages().Show("Fail to open the audio file", MessageIcon::Warning);
    }
}

void CConverterDlg::FeedPreviewBlock() {
    PreviewSource source{components_, previewIsWma};
    SampleBlock block = source.ReadBlock(previewBlockElements);
    components_.player->WriteBlock(block);
}

void CConverterDlg::PausePreview() {
    components_.player->Stop();
    previewPositionBase += components_.player->GetPosition();
    previewState = kPaused;
    if (playButton_) playButton_->ShowPaused();
}

void CConverterDlg::StopPreview() {
    components_.player->Stop();
    PreviewSource{components_, previewIsWma}.Close();
    if (slider_) slider_->SetPosition(0);
    previewState = kStopped;
    if (playButton_) playButton_->ShowStopped();
}

void CConverterDlg::OnPlayerPosition(long long frames) {
    if (seeking || previewState == kStopped) return;
    const long long position = frames + previewPositionBase;
    const std::int64_t length = PreviewSource{components_, previewIsWma}.Length();
    // A source of unknown length keeps the slider at 0.
    const int percent = length > 0 ? static_cast<int>(static_cast<double>(position) / length * 100.0) : 0;
    if (slider_) slider_->SetPosition(percent);
}

void CConverterDlg::OnSliderPressed() {
    if (previewState == kPlaying) components_.player->Stop();
    seeking = true;
}

void CConverterDlg::OnSliderReleased() {
    if (previewState != kPlaying) {
        seeking = false;
        return;
    }
    PreviewSource source{components_, previewIsWma};
    const std::int64_t length = source.Length();
    const int percent = slider_ ? slider_->Position() : 0;
    previewPositionBase = static_cast<long long>(static_cast<float>(percent) * static_cast<float>(length) * 0.01f);
    source.Seek(previewPositionBase);
    components_.player->Start();
    FeedPreviewBlock();
    seeking = false;
}

void CConverterDlg::OnPlayerEvent(int dispId, long long argument) {
    switch (dispId) {
        case playerevent::NextBlock:
        case playerevent::NextBlockAgain:
            // A late request after a stop or pause has nothing to read from.
            if (previewState == kPlaying && !seeking) FeedPreviewBlock();
            return;
        case playerevent::Position:
            OnPlayerPosition(argument);
            return;
        case playerevent::Ended:
            if (previewState != kStopped) StopPreview();
            return;
        default:
            return;
    }
}

}  // namespace sonvera
