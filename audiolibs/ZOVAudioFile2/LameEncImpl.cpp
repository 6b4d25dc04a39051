#include "LameEncImpl.h"

namespace sonvera {

IUnknown *LameEncImpl::QueryInterface(const Guid &iid) {
    if (iid == iid::AudioFile2LameEnc || iid == iid::Unknown) {
        AddRef();
        return this;
    }
    return nullptr;
}

void LameEncImpl::SetBitrate(int kbps) {
    // A new bitrate begins a new configuration: the VBR request of an earlier
    // apply must not survive into a CBR one.
    settings_.bitrate = kbps;
    settings_.maxBitrate = 0;
    settings_.vbrQuality = -1;
}

}  // namespace sonvera
