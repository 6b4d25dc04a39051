/*
 * Implements the WMA file component's profile handling and interface lookup, and registers a
 * factory that creates it. Profiles are numbered from 1 against the WmaProfiles list, and both
 * setting and reading the index check it against that list's current size.
 */
#include "WMAFile2Impl.h"

#include "WmaProfiles.h"
#include "components/ComponentRegistry.h"

namespace sonvera {

IUnknown *WMAFile2Impl::QueryInterface(const Guid &iid) {
    if (iid == iid::WMAFile2 || iid == iid::Unknown) {
        AddRef();
        return this;
    }
    return nullptr;
}

std::string WMAFile2Impl::GetProfileName() {
    const auto &profiles = WmaProfiles();
    if (profileIndex_ < 1 || profileIndex_ > static_cast<int>(profiles.size()))
        throw ComponentError(hr::E_INVALIDARG_, interfaceName(), "no WMA profile " + std::to_string(profileIndex_));
    // Profile numbers are one-based, so index 3 reads the list's third entry, profiles[2].
    return profiles[profileIndex_ - 1].name;
}

void WMAFile2Impl::SetProfileIndex(int index) {
    if (index < 1 || index > static_cast<int>(WmaProfiles().size()))
        throw ComponentError(hr::E_INVALIDARG_, interfaceName(), "no WMA profile " + std::to_string(index));
    profileIndex_ = index;
}

int WMAFile2Impl::GetProfileCount() { return static_cast<int>(WmaProfiles().size()); }

}  // namespace sonvera

SONVERA_EXPORT int DllRegisterServer() {
    using namespace sonvera;
    ComponentRegistry::instance().Register(clsid::WMAFile2, [] { return static_cast<IUnknown *>(new WMAFile2Impl); });
    return 0;
}
