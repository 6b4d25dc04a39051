/*
 * Builds the list of WMA encoding profiles once, from a table of sample-rate and channel groups.
 * Each bitrate of each group becomes one profile, in table order, so a profile's number is its
 * position in the list counted from 1.
 */
#include "WmaProfiles.h"

namespace sonvera {

namespace {

// The rate is shown in whole kHz by integer division, so 44100 and 11025 read as "44 kHz" and "11
// kHz". Any channel count other than 1 reads as stereo.
std::string ProfileName(int kbps, int rate, int channels) {
    return std::to_string(kbps) + " kbps, " + std::to_string(rate / 1000) + " kHz, " +
           (channels == 1 ? "mono" : "stereo") + " (CBR)";
}

struct ProfileGroup {
    int rate;
    int channels;
    std::vector<int> bitrates;
};

// From the lowest sample rate up, mono before stereo; 128 kbps, 44 kHz,
// stereo is profile 39, the default of the settings.
const ProfileGroup kGroups[] = {
    {8000, 1, {24, 32}},
    {8000, 2, {24, 32}},
    {11025, 1, {24, 32}},
    {11025, 2, {32, 40}},
    {16000, 1, {24, 32, 40}},
    {16000, 2, {32, 40, 48}},
    {22050, 1, {24, 32, 48}},
    {22050, 2, {32, 48, 64}},
    {32000, 1, {32, 48, 64}},
    {32000, 2, {48, 64, 80, 96}},
    {44100, 1, {32, 48, 64, 80, 96, 128}},
    {44100, 2, {48, 64, 80, 96, 112, 128, 160, 192, 256, 320}},
    {48000, 1, {64, 96, 128}},
    {48000, 2, {128, 160, 192, 256, 320}},
};

}  // namespace

const std::vector<WmaProfile> &WmaProfiles() {
    // A function-local static filled by a lambda that is called at once, so the list is built on
    // the first call only and every later call returns the same vector.
    static const std::vector<WmaProfile> profiles = [] {
        std::vector<WmaProfile> list;
        for (const auto &group : kGroups)
            for (int kbps : group.bitrates)
                list.push_back({ProfileName(kbps, group.rate, group.channels), group.rate, group.channels, kbps});
        return list;
    }();
    return profiles;
}

}  // namespace sonvera
