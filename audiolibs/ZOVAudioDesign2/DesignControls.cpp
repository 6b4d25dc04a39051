/*
 * Provides the play button and position slider components, and registers a factory for each under
 * its class id. Each component keeps every setting in its own fields and mirrors it onto a Qt
 * widget it creates on request. Settings may arrive before or after CreateWidget: CreateWidget
 * replays the stored values onto the new widget, and each setter updates the widget only while it
 * still exists. The QPointer turns null once the parent window deletes the widget, and from then
 * on the component just keeps the values.
 */
#include <QPointer>

#include "PlayButtonWidget.h"
#include "PositionSliderWidget.h"
#include "components/ComponentRegistry.h"
#include "components/Controls.h"

namespace sonvera {
namespace {

// The components hand their settings to the widget they created; the widget
// belongs to its parent window and may go before them.
class PlayButtonImpl final : public RefCounted<PlayButton2> {
public:
    IUnknown *QueryInterface(const Guid &iid) override {
        if (iid == iid::PlayButton || iid == iid::Unknown) {
            AddRef();
            return this;
        }
        return nullptr;
    }
    // Each call makes a new widget, and only the latest one is tracked. Earlier widgets keep the
    // settings they had but get no further updates.
    QWidget *CreateWidget(QWidget *parent) override {
        widget_ = new PlayButtonWidget(parent);
        // The handler is copied into the widget, which is why OnCommand has to push a new handler
        // to the widget again.
        widget_->setCommandHandler(handler_);
        widget_->showState(state_);
        widget_->setEnabled(enabled_);
        return widget_;
    }
    void ShowPlaying() override { show(PlayButtonWidget::State::Playing); }
    void ShowPaused() override { show(PlayButtonWidget::State::Paused); }
    void ShowStopped() override { show(PlayButtonWidget::State::Stopped); }
    void SetEnabled(bool enabled) override {
        enabled_ = enabled;
        if (widget_) widget_->setEnabled(enabled);
    }
    void OnCommand(std::function<void(PlayCommand)> handler) override {
        handler_ = std::move(handler);
        if (widget_) widget_->setCommandHandler(handler_);
    }

private:
    void show(PlayButtonWidget::State state) {
        state_ = state;
        if (widget_) widget_->showState(state);
    }

    // Null before CreateWidget and after Qt deletes the widget together with its parent.
    QPointer<PlayButtonWidget> widget_;
    PlayButtonWidget::State state_ = PlayButtonWidget::State::Stopped;
    bool enabled_ = true;
    std::function<void(PlayCommand)> handler_;
};

class PositionSliderImpl final : public RefCounted<PositionSlider2> {
public:
    IUnknown *QueryInterface(const Guid &iid) override {
        if (iid == iid::PositionSlider || iid == iid::Unknown) {
            AddRef();
            return this;
        }
        return nullptr;
    }
    QWidget *CreateWidget(QWidget *parent) override {
        widget_ = new PositionSliderWidget(parent);
        widget_->setRange(minimum_, maximum_);
        widget_->setValue(position_);
        widget_->setEnabled(enabled_);
        widget_->setPressedHandler(pressed_);
        widget_->setReleasedHandler(released_);
        return widget_;
    }
    void SetEnabled(bool enabled) override {
        enabled_ = enabled;
        if (widget_) widget_->setEnabled(enabled);
    }
    void SetRange(int minimum, int maximum) override {
        minimum_ = minimum;
        // A maximum below the minimum is raised to it, so SetRange(10, 5) gives the range 10..10.
        maximum_ = qMax(minimum, maximum);
        if (widget_) widget_->setRange(minimum_, maximum_);
        // Keeps the stored position inside the new range: position 150 with range 0..100 becomes
        // 100.
        position_ = qBound(minimum_, position_, maximum_);
    }
    void SetPosition(int position) override {
        position_ = qBound(minimum_, position, maximum_);
        if (widget_) widget_->setValue(position_);
    }
    // Prefers the widget's value, because a drag changes it without going through SetPosition.
    int Position() override { return widget_ ? widget_->value() : position_; }
    void OnPressed(std::function<void()> handler) override {
        pressed_ = std::move(handler);
        if (widget_) widget_->setPressedHandler(pressed_);
    }
    void OnReleased(std::function<void()> handler) override {
        released_ = std::move(handler);
        if (widget_) widget_->setReleasedHandler(released_);
    }

private:
    QPointer<PositionSliderWidget> widget_;
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
    bool enabled_ = true;
    std::function<void()> pressed_, released_;
};

}  // namespace
}  // namespace sonvera

SONVERA_EXPORT int DllRegisterServer() {
    using namespace sonvera;
    auto &registry = ComponentRegistry::instance();
    registry.Register(clsid::PlayButton, [] { return static_cast<IUnknown *>(new PlayButtonImpl); });
    registry.Register(clsid::PositionSlider, [] { return static_cast<IUnknown *>(new PositionSliderImpl); });
    return 0;
}
