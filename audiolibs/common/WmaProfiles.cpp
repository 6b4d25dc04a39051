#include "WmaProfiles.h"

namespace sonvera {

const std::vector<WmaProfile> &WmaProfiles() {
    static const std::vector<WmaProfile> profiles = {{"128 kbps, 44 kHz, stereo (CBR)", 44100, 2, 128}};
    return profiles;
}

}  // namespace sonvera
