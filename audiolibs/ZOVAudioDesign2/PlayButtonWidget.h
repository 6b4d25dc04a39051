#pragma once

#include <QWidget>
#include <functional>

#include "components/Controls.h"

namespace sonvera {

class GlyphButton;

// Play/pause toggle and stop side by side. The widget only reports commands;
// its owner tells it which state to show.
class PlayButtonWidget final : public QWidget {
public:
    enum class State { Stopped, Playing, Paused };

    explicit PlayButtonWidget(QWidget *parent);

    void showState(State state);
    State state() const { return state_; }
    void setCommandHandler(std::function<void(PlayCommand)> handler) { handler_ = std::move(handler); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void send(PlayCommand command);

    GlyphButton *playPause_;
    GlyphButton *stop_;
    State state_ = State::Stopped;
    std::function<void(PlayCommand)> handler_;
};

}  // namespace sonvera
