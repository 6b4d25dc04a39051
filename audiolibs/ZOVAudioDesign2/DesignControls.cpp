#include <QPushButton>
#include <QSlider>

#include "components/ComponentRegistry.h"
#include "components/Controls.h"

namespace sonvera {
namespace {

// Placeholders until the preview controls land.
class PlayButtonImpl final : public RefCounted<PlayButton2> {
public:
    IUnknown *QueryInterface(const Guid &iid) override {
        if (iid == iid::PlayButton || iid == iid::Unknown) {
            AddRef();
            return this;
        }
        return nullptr;
    }
    QWidget *CreateWidget(QWidget *parent) override {
        button_ = new QPushButton(QStringLiteral("Play"), parent);
        QObject::connect(button_, &QPushButton::clicked, [this] {
            if (handler_) handler_(1);
        });
        return button_;
    }
    void ShowPlaying() override {}
    void ShowPaused() override {}
    void ShowStopped() override {}
    void SetEnabled(bool enabled) override {
        if (button_) button_->setEnabled(enabled);
    }
    void OnCommand(std::function<void(int)> handler) override { handler_ = std::move(handler); }

private:
    QPushButton *button_ = nullptr;
    std::function<void(int)> handler_;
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
        slider_ = new QSlider(Qt::Horizontal, parent);
        QObject::connect(slider_, &QSlider::sliderPressed, [this] {
            if (pressed_) pressed_();
        });
        QObject::connect(slider_, &QSlider::sliderReleased, [this] {
            if (released_) released_();
        });
        return slider_;
    }
    void SetEnabled(bool enabled) override {
        if (slider_) slider_->setEnabled(enabled);
    }
    void SetRange(int minimum, int maximum) override {
        if (slider_) slider_->setRange(minimum, maximum);
    }
    void SetPosition(int position) override {
        if (slider_) slider_->setValue(position);
    }
    int Position() override { return slider_ ? slider_->value() : 0; }
    void OnPressed(std::function<void()> handler) override { pressed_ = std::move(handler); }
    void OnReleased(std::function<void()> handler) override { released_ = std::move(handler); }

private:
    QSlider *slider_ = nullptr;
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
