// An encoder that refuses its parameters throws from its constructor; what
// it had made by then is freed (the sanitizer suite reports any leak). LAME
// adjusts every parameter it is given instead of refusing one.
#include <gtest/gtest.h>

#include <functional>

#include "AudioEncoder.h"
#include "FfmpegEncoder.h"
#include "VorbisEncoder.h"
#include "components/ComponentError.h"

namespace sonvera {
namespace {

struct RefusedPlan {
    const char *name;
    std::function<void(OutputPlan &)> set;
    std::function<void(const OutputPlan &)> construct;
};

std::ostream &operator<<(std::ostream &out, const RefusedPlan &c) { return out << c.name; }

// Plans the planner would never pass on, straight to the encoder that refuses them.
const RefusedPlan kRefused[] = {
    {"Mp2At96000Hz",
     [](OutputPlan &p) {
         p.encoderName = "mp2", p.muxerName = "mp2", p.sampleRate = 96000, p.channels = 2, p.bitRate = 128000;
     },
     [](const OutputPlan &p) { FfmpegEncoder encoder(p); }},
    {"WmaAt3Channels",
     [](OutputPlan &p) {
         p.encoderName = "wmav2", p.muxerName = "asf", p.sampleRate = 44100, p.channels = 3, p.bitRate = 128000;
     },
     [](const OutputPlan &p) { FfmpegEncoder encoder(p); }},
    {"VorbisAt8kbps",
     [](OutputPlan &p) {
         p.route = EncoderRoute::Vorbis, p.sampleRate = 44100, p.channels = 2, p.vorbisNominal = 8000;
     },
     [](const OutputPlan &p) { VorbisEncoder encoder(p); }},
};

class EncoderSetUp : public ::testing::TestWithParam<RefusedPlan> {};

TEST_P(EncoderSetUp, ARefusalThrowsAComponentErrorAndFreesWhatWasMade) {
    OutputPlan plan;
    GetParam().set(plan);
    try {
        GetParam().construct(plan);
        FAIL() << "the encoder took a plan it cannot encode";
    } catch (const ComponentError &e) {
        EXPECT_EQ(e.interfaceName(), "AudioFile2");
        EXPECT_FALSE(e.reason().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Encoders, EncoderSetUp, ::testing::ValuesIn(kRefused),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sonvera
