#pragma once

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "components/AudioComponents.h"
#include "components/ComponentRegistry.h"
#include "jobs/SourceReader.h"

namespace sonvera::test {

// A source opened the way the job list, the preview and the conversion open
// it: through the reader SourceReader::ForPath picks for its path.
class OpenSource {
public:
    explicit OpenSource(const std::string &path) : reader_(openReader(components_, path)) { reader_.Open(path); }
    ~OpenSource() { reader_.CloseQuietly(); }
    OpenSource(const OpenSource &) = delete;
    OpenSource &operator=(const OpenSource &) = delete;

    bool readByWmaFile() const { return reader_.IsWma(); }
    int channels() { return reader_.Channels(); }
    int rate() { return reader_.SampleRate(); }
    std::int64_t length() { return reader_.Length(); }
    std::int64_t durationMs() { return reader_.DurationMs(); }
    int sampleBits() { return reader_.SampleBits(); }
    SampleBlock read(std::int64_t n) { return reader_.ReadBlock(n); }
    void seek(std::int64_t frame) { reader_.Seek(frame); }
    void close() { reader_.Close(); }

    // Reads to the end in blocks of one second; checks every block's shape.
    std::int64_t readAllFrames() {
        const std::int64_t blockElements = static_cast<std::int64_t>(rate()) * channels();
        std::int64_t frames = 0;
        for (;;) {
            SampleBlock block = read(blockElements);
            if (block.empty()) break;
            EXPECT_EQ(block.elementCount() % channels(), 0u);
            EXPECT_LE(static_cast<std::int64_t>(block.elementCount()), blockElements);
            frames += static_cast<std::int64_t>(block.elementCount()) / channels();
            if (static_cast<std::int64_t>(block.elementCount()) < blockElements) {
                EXPECT_TRUE(read(blockElements).empty()) << "a short block is the last one";
                break;
            }
        }
        EXPECT_TRUE(read(blockElements).empty()) << "the end stays the end";
        return frames;
    }

private:
    // Only the two reading components: SourceReader uses no other.
    static SourceReader openReader(AudioComponents &components, const std::string &path) {
        RegisterAllComponents();
        components.reader = CreateInstance<AudioFile2>(clsid::AudioFile2);
        components.wmaFile = CreateInstance<WMAFile2>(clsid::WMAFile2);
        return SourceReader::ForPath(components, path);
    }

    AudioComponents components_;
    SourceReader reader_;
};

}  // namespace sonvera::test
