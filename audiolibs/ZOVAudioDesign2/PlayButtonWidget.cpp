/*
 * Builds the play/pause and stop pair and turns their clicks into PlayCommand values for a
 * handler. What the toggle sends depends on the state last given to showState. A click never
 * changes that state itself, so the owner has to keep it current.
 */
#include "PlayButtonWidget.h"

#include <QHBoxLayout>

#include "DialogUnits.h"
#include "GlyphButton.h"

namespace sonvera {

PlayButtonWidget::PlayButtonWidget(QWidget *parent)
    : QWidget(parent),
      playPause_(new GlyphButton(GlyphButton::Glyph::Play, this)),
      stop_(new GlyphButton(GlyphButton::Glyph::Stop, this)) {
    playPause_->setObjectName(QStringLiteral("playPause"));
    stop_->setObjectName(QStringLiteral("stop"));
    stop_->setToolTip(QStringLiteral("Stop"));
    stop_->setAccessibleName(QStringLiteral("Stop"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(playPause_);
    layout->addWidget(stop_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // While Playing the toggle sends Pause; in Stopped or Paused it sends Play.
    connect(playPause_, &QToolButton::clicked, this,
            [this] { send(state_ == State::Playing ? PlayCommand::Pause : PlayCommand::Play); });
    connect(stop_, &QToolButton::clicked, this, [this] { send(PlayCommand::Stop); });
    showState(State::Stopped);
}

void PlayButtonWidget::showState(State state) {
    state_ = state;
    const bool playing = state == State::Playing;
    playPause_->setGlyph(playing ? GlyphButton::Glyph::Pause : GlyphButton::Glyph::Play);
    const QString action = playing ? QStringLiteral("Pause") : QStringLiteral("Play");
    playPause_->setToolTip(action);
    playPause_->setAccessibleName(action);
    // Stop can be clicked only while Playing or Paused.
    stop_->setEnabled(state != State::Stopped);
}

// The size is 51 by 14 dialog units. It stays fixed, because minimumSizeHint returns the same size
// and the size policy is Fixed.
QSize PlayButtonWidget::sizeHint() const { return dialogUnitsToPixels(font(), 51, 14); }

QSize PlayButtonWidget::minimumSizeHint() const { return sizeHint(); }

void PlayButtonWidget::send(PlayCommand command) {
    if (handler_) handler_(command);
}

}  // namespace sonvera
