#include <gtest/gtest.h>

#include "ConversionFixture.h"
#include "CoverArtSupport.h"
#include "components/OutputFormats.h"

namespace sonvera {
namespace {

using JobPictureConversion = test::ConversionRunFixture;

// A picture set for the job (held) wins over the one in the source, which
// the job only marks.
TEST_F(JobPictureConversion, APictureHeldByTheJobWinsOverTheSources) {
    const std::string own = test::MakeImage("PNG", 40, 20), other = test::MakeImage("JPG", 24, 24);
    test::MakeSourceWithPicture(base() + "/a.flac", {"-c:a", "flac"}, own);
    ASSERT_TRUE(adder.AddSourceFile(base() + "/a.flac", false));
    jobs.At(0)->tags.picture = {std::make_shared<const std::string>(other), "image/jpeg"};
    host.item = static_cast<int>(OutputFormat::Mp3);
    Convert();
    ASSERT_EQ(status(0), "OK") << jobs.At(0)->statusReason;
    EXPECT_EQ(test::ProbeAttachedPicture(host.folder + "a.mp3").bytes, other);
}

}  // namespace
}  // namespace sonvera
