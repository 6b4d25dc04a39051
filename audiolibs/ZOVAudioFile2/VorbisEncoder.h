#pragma once

#include <memory>

#include "AudioEncoder.h"
#include "OutputFile.h"

namespace sonvera {

// Ogg Vorbis through libvorbis and libogg: nominal bitrate, bitrate bounds,
// quality, or quality within bounds.
class VorbisEncoder final : public AudioEncoder {
public:
    explicit VorbisEncoder(const OutputPlan &plan);
    ~VorbisEncoder() override;

    AVSampleFormat SampleFormat() const override { return AV_SAMPLE_FMT_FLTP; }
    int FrameSize() const override { return 0; }
    bool AcceptsShortLastFrame() const override { return true; }

    void Open(const std::string &path) override;
    bool FileCreated() const override { return file_.isOpen(); }
    void Encode(const std::uint8_t *const *planes, int frames) override;
    void Finish() override;

private:
    void WritePages(bool flush);
    void DrainBlocks();

    struct Codec;
    std::unique_ptr<Codec> codec_;
    int channels_;
    OutputFile file_;
};

}  // namespace sonvera
