// The preview's side of the window: its time label, and the wiring between
// the play button, the slider, the player's events and the preview controller.
#include <QLabel>

#include "CConverterDlg.h"
#include "DialogTemplate.h"
#include "StatusLine.h"
#include "app/UserMessages.h"

namespace sonvera {

void CConverterDlg::BuildPreviewTime(const DialogUnits &units, const QPoint &origin) {
    // Right of the slider, below the command buttons, where the window has room.
    previewTime_ = new QLabel(this);
    previewTime_->setObjectName(QStringLiteral("previewTime"));
    previewTime_->setTextFormat(Qt::PlainText);
    previewTime_->setAlignment(Qt::AlignCenter);
    previewTime_->setGeometry(units.Rect(383, 213, 54, 10).translated(origin));
}

void CConverterDlg::WirePreview() {
    connect(&preview_, &PreviewController::stateShown, this, [this](PreviewState state) {
        if (!playButton_) return;
        switch (state) {
        case PreviewState::Playing: playButton_->ShowPlaying(); return;
        case PreviewState::Paused: playButton_->ShowPaused(); return;
        case PreviewState::Stopped: playButton_->ShowStopped(); return;
        }
    });
    connect(&preview_, &PreviewController::sliderPositionChanged, this, [this](int percent) {
        if (slider_) slider_->SetPosition(percent);
    });
    connect(&preview_, &PreviewController::timeTextChanged, previewTime_, &QLabel::setText);
    connect(&preview_, &PreviewController::failed, this,
            [](const std::string &message) { userMessages().Show(message, MessageIcon::Warning); });
    connect(&preview_, &PreviewController::noticeShown, this, [this](const QString &text) {
        // The line tells the latest news: an earlier summary's action goes with it.
        statusLine_->Clear();
        statusLine_->ShowText(text);
    });
    connect(&preview_, &PreviewController::noticeWithdrawn, this, [this](const QString &text) {
        if (statusLine_->text() == text) statusLine_->Clear();
    });
}

void CConverterDlg::OnPlayButtonCommand(PlayCommand command) { preview_.OnPlayCommand(command); }

void CConverterDlg::OnSliderPressed() { preview_.OnSliderPressed(); }

void CConverterDlg::OnSliderReleased() { preview_.OnSliderReleased(slider_ ? slider_->Position() : 0); }

void CConverterDlg::OnPlayerEvent(int dispId, long long argument) { preview_.OnPlayerEvent(dispId, argument); }

}  // namespace sonvera
