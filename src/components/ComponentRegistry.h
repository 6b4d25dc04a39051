#pragma once

#include <functional>
#include <map>

#include "Unknown.h"
#include "threads/Mutex.h"

#define SONVERA_EXPORT extern "C" __attribute__((visibility("default")))

namespace sonvera {

// The process-wide table of component classes, filled by the component
// libraries' DllRegisterServer and read when instances are created.
class ComponentRegistry {
public:
    using Factory = std::function<IUnknown *()>;  // returns one reference

    static ComponentRegistry &instance();

    void Register(const Guid &clsid, Factory factory) EXCLUDES(mutex_);
    void Unregister(const Guid &clsid) EXCLUDES(mutex_);
    bool IsRegistered(const Guid &clsid) const EXCLUDES(mutex_);

    // Creates an instance of the class; throws ComponentError when the class
    // is not registered or its factory fails.
    IUnknown *Create(const Guid &clsid) const EXCLUDES(mutex_);

private:
    mutable Mutex mutex_;
    std::map<Guid, Factory> factories_ GUARDED_BY(mutex_);
};

// Creates a class instance and asks it for interface I.
template <typename I>
ComPtr<I> CreateInstance(const Guid &clsid) {
    ComPtr<IUnknown> object = ComPtr<IUnknown>::adopt(ComponentRegistry::instance().Create(clsid));
    ComPtr<I> result = queryInterface<I>(object.get());
    if (!result) throw ComponentError(hr::E_NOINTERFACE_, I::interfaceName(), "interface not supported");
    return result;
}

}  // namespace sonvera
