#include <gtest/gtest.h>

#include <filesystem>

#include "ConversionFixture.h"
#include "components/ComponentError.h"
#include "components/OutputFormats.h"

namespace sonvera {
namespace {

struct TagStepCase {
    const char *name;
    bool tagged;
    const char *status;
};

void PrintTo(const TagStepCase &c, std::ostream *os) { *os << c.name; }

class TagStep : public test::ConversionRunFixture, public ::testing::WithParamInterface<TagStepCase> {};

// A job without tags has nothing to save: a tag save that would fail never
// costs it its output. A tagged job whose save fails says so and keeps nothing.
TEST_P(TagStep, FailsOnlyAJobWithTags) {
    test::MakeTone(base() + "/a.wav", 0.5, 44100, 2, {"-c:a", "pcm_s16le"});
    ASSERT_TRUE(adder.AddSourceFile(base() + "/a.wav", false));
    if (GetParam().tagged) jobs.At(0)->tags.title = "A title";
    hooked.hooks.beforeSaveTags = [](const std::string &) {
        throw ComponentError(hr::E_FAIL_, "DuvuvAraruruzeze2", "the tag library refuses this file");
    };
    host.format = OutputFormat::Wav;
    Convert();
    EXPECT_EQ(status(0), GetParam().status) << jobs.At(0)->statusReason;
    if (GetParam().tagged) {
        EXPECT_EQ(jobs.At(0)->statusReason, "The tags could not be written: the tag library refuses this file");
        EXPECT_FALSE(std::filesystem::exists(host.folder + "a.wav"));
    } else {
        EXPECT_EQ(test::DecodedFrames(host.folder + "a.wav"), 22050);
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, TagStep,
                         ::testing::Values(TagStepCase{"Untagged", false, "OK"}, TagStepCase{"Tagged", true, "X"}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sonvera
