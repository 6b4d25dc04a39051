/*
 * Holds the LAME settings, which the component's setters write one field at a time, and hands a
 * copy back through Settings; it does no encoding itself.
 */
#pragma once

#include "components/AudioFile2LameEnc.h"
#include "components/Unknown.h"

namespace sonvera {

class LameEncImpl final : public RefCounted<AudioFile2LameEnc> {
public:
    IUnknown *QueryInterface(const Guid &iid) override;

    void SetMaxBitrate(int kbps) override { settings_.maxBitrate = kbps; }
    void SetVbrQuality(int quality) override { settings_.vbrQuality = quality; }
    void SetChannelMode(int mode) override { settings_.channelMode = mode; }
    void SetSampleRate(int hz) override { settings_.sampleRate = hz; }
    void SetChannels(int channels) override { settings_.channels = channels; }
    // Also clears the VBR fields, so any VBR request must be set after it.
    void SetBitrate(int kbps) override;
    LameSettings Settings() const override { return settings_; }

private:
    LameSettings settings_;
};

}  // namespace sonvera
