/*
 * Declares the abstract WMA component interface: ReadBlock returns interleaved float SampleBlocks,
 * Seek moves the read position, and the getters give channels, rate, length and duration. The
 * profile members count, select and name WMA encoding profiles by index. GetSampleBits alone has a
 * body, which returns 0.
 */
#pragma once

#include <cstdint>
#include <string>

#include "ClassIds.h"
#include "SampleBlock.h"

namespace sonvera {

// Reads WMA sources and lists the WMA encoding profiles.
class WMAFile2 : public IUnknown {
public:
    static const Guid &iid() { return iid::WMAFile2; }
    static const char *interfaceName() { return "WMAFile2"; }

    virtual void Open(const std::string &path) = 0;
    virtual void Close() = 0;
    virtual SampleBlock ReadBlock(std::int64_t elementCount) = 0;
    virtual std::int64_t Seek(std::int64_t position, int mode) = 0;
    virtual int GetChannels() = 0;
    virtual int GetSampleRate() = 0;
    virtual std::int64_t GetLength() = 0;
    virtual std::int64_t GetDurationMs() = 0;
    virtual std::string GetProfileName() = 0;
    virtual void SetProfileIndex(int index) = 0;
    virtual int GetProfileCount() = 0;
    // As AudioFile2::GetSampleBits.
    virtual int GetSampleBits() { return 0; }
};

}  // namespace sonvera
