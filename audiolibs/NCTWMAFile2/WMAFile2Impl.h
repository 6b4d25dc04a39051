/*
 * Declares the WMA file component. Opening, reading, seeking and the format queries all go
 * straight to one FfmpegReader. The only state of its own is the chosen profile number.
 */
#pragma once

#include "FfmpegReader.h"
#include "components/Unknown.h"
#include "components/WMAFile2.h"

namespace sonvera {

class WMAFile2Impl final : public RefCounted<WMAFile2> {
public:
    IUnknown *QueryInterface(const Guid &iid) override;

    void Open(const std::string &path) override { reader_.Open(path, interfaceName()); }
    void Close() override { reader_.Close(); }
    SampleBlock ReadBlock(std::int64_t elementCount) override { return reader_.ReadBlock(elementCount); }
    // The mode argument is dropped, so every position goes to the reader unchanged.
    std::int64_t Seek(std::int64_t position, int) override { return reader_.Seek(position); }
    int GetChannels() override { return reader_.Channels(); }
    int GetSampleRate() override { return reader_.SampleRate(); }
    std::int64_t GetLength() override { return reader_.LengthFrames(); }
    std::int64_t GetDurationMs() override { return reader_.DurationMs(); }
    int GetSampleBits() override { return reader_.SampleBits(); }
    std::string GetProfileName() override;
    void SetProfileIndex(int index) override;
    int GetProfileCount() override;

private:
    FfmpegReader reader_;
    // One-based, so the default of 1 selects the first entry of WmaProfiles.
    int profileIndex_ = 1;
};

}  // namespace sonvera
