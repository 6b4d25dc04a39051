#pragma once

#include <functional>

#include "ClassIds.h"

class QWidget;

namespace sonvera {

// The commands the play button reports, with the numbers its event carries.
enum class PlayCommand { Play = 1, Pause = 2, Stop = 3 };

// The preview's play/pause/stop button.
class PlayButton2 : public IUnknown {
public:
    static const Guid &iid() { return iid::PlayButton; }
    static const char *interfaceName() { return "PlayButton2"; }

    virtual QWidget *CreateWidget(QWidget *parent) = 0;
    virtual void ShowPlaying() = 0;
    virtual void ShowPaused() = 0;
    virtual void ShowStopped() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void OnCommand(std::function<void(PlayCommand)> handler) = 0;
};

// The preview's position slider, 0-100; reports press and release.
class PositionSlider2 : public IUnknown {
public:
    static const Guid &iid() { return iid::PositionSlider; }
    static const char *interfaceName() { return "PositionSlider2"; }

    virtual QWidget *CreateWidget(QWidget *parent) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetRange(int minimum, int maximum) = 0;
    virtual void SetPosition(int position) = 0;
    virtual int Position() = 0;
    virtual void OnPressed(std::function<void()> handler) = 0;
    virtual void OnReleased(std::function<void()> handler) = 0;
};

}  // namespace sonvera
