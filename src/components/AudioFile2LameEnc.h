#pragma once

#include "ClassIds.h"

namespace sonvera {

// The MP3 parameters as the LAME encoder object holds them.
struct LameSettings {
    int sampleRate = 44100;
    int channels = 2;
    int channelMode = 2;  // 1 stereo, 2 joint, 3 forced joint, 4 dual channel
    int bitrate = 128;
    int maxBitrate = 0;  // VBR is on only when both maxBitrate and vbrQuality are set
    int vbrQuality = -1;
    bool vbr() const { return maxBitrate > 0 && vbrQuality >= 0; }
};

// MP3 output parameters, handed to AudioFile2::SetMp3Encoder.
class AudioFile2LameEnc : public IUnknown {
public:
    static const Guid &iid() { return iid::AudioFile2LameEnc; }
    static const char *interfaceName() { return "AudioFile2LameEnc"; }

    virtual void SetMaxBitrate(int kbps) = 0;
    virtual void SetVbrQuality(int quality) = 0;
    virtual void SetChannelMode(int mode) = 0;
    virtual void SetSampleRate(int hz) = 0;
    virtual void SetChannels(int channels) = 0;
    // Starts a fresh configuration: VBR stays off until asked for again.
    virtual void SetBitrate(int kbps) = 0;

    virtual LameSettings Settings() const = 0;
};

}  // namespace sonvera
