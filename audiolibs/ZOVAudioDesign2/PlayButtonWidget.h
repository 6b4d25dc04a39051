#pragma once

#include <QWidget>
#include <functional>

namespace sonvera {

class GlyphButton;

// Play/pause toggle and stop side by side. The widget only reports commands
// (1 play, 2 pause, 3 stop); its owner tells it which state to show.
class PlayButtonWidget final : public QWidget {
public:
    enum class State { Stopped, Playing, Paused };
    static constexpr int PlayCommand = 1;
    static constexpr int PauseCommand = 2;
    static constexpr int StopCommand = 3;

    explicit PlayButtonWidget(QWidget *parent);

    void showState(State state);
    State state() const { return state_; }
    void setCommandHandler(std::function<void(int)> handler) { handler_ = std::move(handler); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void send(int command);

    GlyphButton *playPause_;
    GlyphButton *stop_;
    State state_ = State::Stopped;
    std::function<void(int)> handler_;
};

}  // namespace sonvera
