#pragma once

#include <functional>
#include <map>
#include <mutex>

#include "Unknown.h"

#define SONVERA_EXPORT extern "C" __attribute__((visibility("default")))

namespace sonvera {

// The process-wide table of component classes, filled by the component
// libraries' DllRegisterServer and read when instances are created.
class ComponentRegistry {
public:
    using Factory = std::function<IUnknown *()>;  // returns one reference

    static ComponentRegistry &instance();

    void Register(const Guid &clsid, Factory factory);
    void Unregister(const Guid &clsid);
    bool IsRegistered(const Guid &clsid) const;

    // Creates an instance of the class; throws ComponentError when the class
    // is not registered or its factory fails.
    IUnknown *Create(const Guid &clsid) const;

private:
    mutable std::mutex mutex_;
    std::map<Guid, Factory> factories_;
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
