/*
 * Keeps each class factory under its clsid in a map guarded by one mutex; registering a clsid
 * again replaces its factory.
 */
#include "ComponentRegistry.h"

namespace sonvera {

// A function-local static, built on the first call.
ComponentRegistry &ComponentRegistry::instance() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Register(const Guid &clsid, Factory factory) {
    MutexLock lock(mutex_);
    factories_[clsid] = std::move(factory);
}

void ComponentRegistry::Unregister(const Guid &clsid) {
    MutexLock lock(mutex_);
    factories_.erase(clsid);
}

bool ComponentRegistry::IsRegistered(const Guid &clsid) const {
    MutexLock lock(mutex_);
    return factories_.count(clsid) != 0;
}

IUnknown *ComponentRegistry::Create(const Guid &clsid) const {
    Factory factory;
    {
        MutexLock lock(mutex_);
        auto it = factories_.find(clsid);
        if (it == factories_.end())
            throw ComponentError(hr::REGDB_E_CLASSNOTREG_, "IUnknown", "class not registered: " + clsid);
        // The factory is copied out so that it runs after the lock is released; a factory may then
        // use the registry itself.
        factory = it->second;
    }
    IUnknown *object = factory();
    // A factory that gives null counts as a failed creation.
    if (!object) throw ComponentError(hr::E_FAIL_, "IUnknown", "class factory failed: " + clsid);
    return object;
}

}  // namespace sonvera
