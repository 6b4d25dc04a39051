#include <gtest/gtest.h>

#include <cstdio>

#include "ConversionFixture.h"
#include "CoverArtSupport.h"
#include "components/CoverPicture.h"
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
    host.format = OutputFormat::Mp3;
    Convert();
    ASSERT_EQ(status(0), "OK") << jobs.At(0)->statusReason;
    EXPECT_EQ(test::ProbeAttachedPicture(host.folder + "a.mp3").bytes, other);
}

// A cover over the size a picture may have is not carried: the job says so
// in its status tip, unless its output keeps no pictures at all (WAV).
TEST_F(JobPictureConversion, ACoverTooLargeToCarryIsToldOfInTheJobsStatus) {
    const std::string huge = test::MakeImage("PNG", 2400, 2400, true);
    ASSERT_GT(huge.size(), CoverPicture::kMaxBytes);
    test::MakeSourceWithPicture(base() + "/a.mp3", {"-c:a", "libmp3lame"}, huge);
    for (const OutputFormat format : {OutputFormat::Ogg, OutputFormat::Wav}) {
        SCOPED_TRACE(OutputFormatAt(static_cast<int>(format))->option);
        jobs.Clear();
        ASSERT_TRUE(adder.AddSourceFile(base() + "/a.mp3", false));
        host.format = format;
        Convert();
        ASSERT_EQ(status(0), "OK") << jobs.At(0)->statusReason;
        if (format == OutputFormat::Wav) {
            EXPECT_EQ(jobs.At(0)->statusReason, "");
        } else {
            char size[32];
            std::snprintf(size, sizeof size, "%.1f", static_cast<double>(huge.size()) / (1 << 20));
            EXPECT_EQ(jobs.At(0)->statusReason, std::string("The source's cover was left out: it has ") + size +
                                                    " MiB, and covers over 16 MiB are not carried");
            EXPECT_FALSE(test::ProbeAttachedPicture(host.folder + "a.ogg").found);
        }
    }
}

}  // namespace
}  // namespace sonvera
