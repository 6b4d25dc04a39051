#pragma once

#include <QPointer>

#include "components/PlayerEventSink.h"

namespace sonvera {

// Hands the player's events to the main window's preview handlers; does
// nothing once the window is gone.
template <typename Window>
class MainPlayerSink final : public RefCounted<PlayerEventSink> {
public:
    explicit MainPlayerSink(Window *window) : window_(window) {}

    IUnknown *QueryInterface(const Guid &iid) override {
        if (iid == iid::PlayerEvents || iid == iid::Unknown) {
            AddRef();
            return this;
        }
        return nullptr;
    }
    void Invoke(int dispId, std::int64_t argument) override {
        if (window_) window_->OnPlayerEvent(dispId, static_cast<long long>(argument));
    }

private:
    QPointer<Window> window_;
};

}  // namespace sonvera
