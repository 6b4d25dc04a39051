#pragma once

#include <string>
#include <vector>

namespace sonvera {

// One WMA encoding profile; profiles are numbered from 1 in list order.
struct WmaProfile {
    std::string name;  // e.g. "128 kbps, 44 kHz, stereo (CBR)"
    int sampleRate;
    int channels;
    int bitrateKbps;
};

const std::vector<WmaProfile> &WmaProfiles();

}  // namespace sonvera
