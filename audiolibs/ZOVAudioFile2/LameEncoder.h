#pragma once

#include <memory>
#include <vector>

#include "AudioEncoder.h"
#include "OutputFile.h"

struct lame_global_struct;

namespace sonvera {

// MP3 through LAME: every channel mode and VBR, with the LAME/Xing tag
// rewritten at the start of the audio once the stream is complete.
class LameEncoder final : public AudioEncoder {
public:
    explicit LameEncoder(const OutputPlan &plan);
    ~LameEncoder() override;

    AVSampleFormat SampleFormat() const override { return AV_SAMPLE_FMT_FLTP; }
    int FrameSize() const override { return 0; }
    bool AcceptsShortLastFrame() const override { return true; }

    void Open(const std::string &path) override;
    bool FileCreated() const override { return file_.isOpen(); }
    void Encode(const std::uint8_t *const *planes, int frames) override;
    void Finish() override;

private:
    struct LameClose {
        void operator()(lame_global_struct *lame) const;
    };

    std::unique_ptr<lame_global_struct, LameClose> lame_;
    int channels_;
    OutputFile file_;
    bool reserveId3v2_;
    std::int64_t audioStart_ = 0;
    std::vector<unsigned char> buffer_;
};

}  // namespace sonvera
