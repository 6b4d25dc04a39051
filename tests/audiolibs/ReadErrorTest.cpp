// A source whose reads fail part-way (a failing disk, a dropped network
// share) is not taken for a shorter source: the audio before the failure
// comes first, then ReadBlock raises the read error with its position.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "OpenSource.h"
#include "ReadFaults.h"
#include "TestSupport.h"

namespace sonvera::test {
namespace {

constexpr int kRate = 44100;
constexpr double kSeconds = 120.0;
constexpr double kFailsAt = 45.0;  // seconds into the file, by its bytes

struct FailingSource {
    const char *name;
    const char *fileName;
    std::vector<std::string> codec;
    // Where the error is reported (tenths cut off), and the frames delivered
    // before it: at least `from` and fewer than `to`, the tenth it names.
    const char *at;
    std::int64_t from, to;
};

void PrintTo(const FailingSource &c, std::ostream *os) { *os << c.name; }

// Reads blocks of one second until the end or an error; returns the frames
// delivered and the error's reason (empty when the source simply ended).
std::pair<std::int64_t, std::string> readUntilFailure(OpenSource &source) {
    std::int64_t frames = 0;
    try {
        for (;;) {
            const SampleBlock block = source.read(2LL * kRate);
            if (block.empty()) return {frames, ""};
            frames += static_cast<std::int64_t>(block.elementCount()) / 2;
        }
    } catch (const ComponentError &e) {
        return {frames, e.reason()};
    }
}

class ReadError : public ::testing::TestWithParam<FailingSource> {
protected:
    static void SetUpTestSuite() { RegisterAllComponents(); }
    QTemporaryDir dir;
};

TEST_P(ReadError, TheAudioBeforeTheFailureComesFirstThenTheErrorWithItsPosition) {
    const FailingSource &c = GetParam();
    const std::string path = dir.path().toStdString() + "/" + c.fileName;
    MakeTone(path, kSeconds, kRate, 2, c.codec);
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));

    ScopedReadFault fault(path, static_cast<std::int64_t>(size * (kFailsAt / kSeconds)));
    OpenSource source(path);
    const auto [frames, reason] = readUntilFailure(source);

    ASSERT_FALSE(reason.empty()) << "the failed read was taken for the end of the source after " << frames << " frames";
    EXPECT_GT(fault.failedReads(), 0);
    EXPECT_EQ(reason, std::string("Read error at ") + c.at + ": Input/output error");
    EXPECT_GE(frames, c.from) << "the position is that of the first frame not delivered";
    EXPECT_LT(frames, c.to) << "the position is that of the first frame not delivered";
    try {
        source.read(2LL * kRate);
        ADD_FAILURE() << "the error turned into an end";
    } catch (const ComponentError &e) {
        EXPECT_EQ(e.reason(), reason);
    }

    // A seek starts afresh: what reads well reads again, and the failing part fails again.
    source.seek(0);
    EXPECT_EQ(source.read(2LL * kRate).elementCount(), 2u * kRate);
    source.seek(60LL * kRate);
    try {
        source.read(2LL * kRate);
        ADD_FAILURE() << "a seek past the failure read nothing and no error";
    } catch (const ComponentError &e) {
        EXPECT_EQ(e.reason(), "Read error at 00:01:00.0: Input/output error");
    }
}

const FailingSource kFailingSources[] = {
    {"wav", "long.wav", {"-c:a", "pcm_s16le"}, "00:00:44.9", 1980090, 1984500},
    {"mp3", "long.mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}, "00:00:44.9", 1980090, 1984500},
    {"ogg", "long.ogg", {"-c:a", "libvorbis", "-q:a", "2"}, "00:00:43.9", 1935990, 1940400},
    {"wma", "long.wma", {"-c:a", "wmav2", "-b:a", "128k"}, "00:00:44.9", 1980090, 1984500},
};

INSTANTIATE_TEST_SUITE_P(SourceTypes, ReadError, ::testing::ValuesIn(kFailingSources),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sonvera::test
