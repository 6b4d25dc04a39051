// The length a source's header announces, against what the file holds: the
// conversion compares the two to find a source that was cut short.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "OpenSource.h"
#include "TestSupport.h"
#include "components/SourceCutOff.h"

namespace sonvera {
namespace {

namespace fs = std::filesystem;
using test::OpenSource;

void Put32(std::string &bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void CutAt60Percent(const std::string &path) { fs::resize_file(path, fs::file_size(path) * 6 / 10); }

// What a writer that streams leaves when it never goes back to fill in the sizes.
void LeaveSizes(const std::string &path, std::uint32_t size) {
    std::string bytes = test::ReadBytes(path);
    Put32(bytes, 4, size);
    Put32(bytes, bytes.find("data") + 4, size);
    test::WriteBytes(path, bytes);
}

// Every page intact, but the last one, which ends the stream, is gone.
void DropLastOggPage(const std::string &path) { fs::resize_file(path, test::ReadBytes(path).rfind("OggS")); }

struct HeaderCase {
    const char *name;
    const char *fileName;
    std::vector<std::string> codec;
    std::function<void(const std::string &)> change;  // null: the file as made
    bool cut;
};

void PrintTo(const HeaderCase &c, std::ostream *os) { *os << c.name; }

const HeaderCase kWavCases[] = {
    {"Whole", "a.wav", {"-c:a", "pcm_s16le"}, nullptr, false},
    {"Cut", "a.wav", {"-c:a", "pcm_s16le"}, CutAt60Percent, true},
    {"SizesLeftUnset", "a.wav", {"-c:a", "pcm_s16le"}, [](const std::string &p) { LeaveSizes(p, 0xFFFFFFFFu); }, false},
    {"SizesLeftZero", "a.wav", {"-c:a", "pcm_s16le"}, [](const std::string &p) { LeaveSizes(p, 0); }, false},
    {"Rf64", "a.wav", {"-c:a", "pcm_s16le", "-rf64", "always"}, nullptr, false},
    {"Rf64Cut", "a.wav", {"-c:a", "pcm_s16le", "-rf64", "always"}, CutAt60Percent, true},
    {"ExtensibleFloatCut", "a.wav", {"-c:a", "pcm_f32le", "-ac", "6"}, CutAt60Percent, true},
};

class WavHeaderLength : public ::testing::TestWithParam<HeaderCase> {
protected:
    QTemporaryDir dir;
};

TEST_P(WavHeaderLength, IsTheDataChunksSizeUnlessAWriterLeftItUnset) {
    const HeaderCase &c = GetParam();
    const std::string path = dir.path().toStdString() + "/" + c.fileName;
    test::MakeTone(path, 2.0, 44100, 2, c.codec);
    if (c.change) c.change(path);
    const std::int64_t held = test::DecodedFrames(path);

    OpenSource source(path);
    EXPECT_EQ(source.length(), 88200) << "what the header announces";
    EXPECT_EQ(source.readAllFrames(), held);
    if (c.cut) {
        EXPECT_LT(held, 88200 * 7 / 10) << "the file holds less";
    } else {
        EXPECT_EQ(held, 88200);
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, WavHeaderLength, ::testing::ValuesIn(kWavCases),
                         [](const auto &info) { return std::string(info.param.name); });

const HeaderCase kOggCases[] = {
    {"VorbisWhole", "a.ogg", {"-c:a", "libvorbis"}, nullptr, false},
    {"VorbisCut", "a.ogg", {"-c:a", "libvorbis"}, CutAt60Percent, true},
    {"VorbisWithoutItsLastPage", "a.ogg", {"-c:a", "libvorbis"}, DropLastOggPage, true},
    {"OpusWhole", "a.opus", {"-c:a", "libopus"}, nullptr, false},
    {"OpusCut", "a.opus", {"-c:a", "libopus"}, CutAt60Percent, true},
    {"FlacWhole", "a.oga", {"-c:a", "flac"}, nullptr, false},
    {"FlacWithoutItsLastPage", "a.oga", {"-c:a", "flac"}, DropLastOggPage, true},
};

class OggEndOfStream : public ::testing::TestWithParam<HeaderCase> {
protected:
    QTemporaryDir dir;
};

// All the audio that is there comes first; then the end of a cut stream is
// an error that says so, and the end of a whole one an empty block.
TEST_P(OggEndOfStream, ACutStreamEndsWithAnErrorAfterItsAudio) {
    const HeaderCase &c = GetParam();
    const std::string path = dir.path().toStdString() + "/" + c.fileName;
    test::MakeTone(path, 4.0, 48000, 2, c.codec);
    if (c.change) c.change(path);
    const std::int64_t held = test::DecodedFrames(path);

    OpenSource source(path);
    std::int64_t frames = 0;
    try {
        for (SampleBlock block; !(block = source.read(48000 * 2)).empty();)
            frames += static_cast<std::int64_t>(block.elementCount()) / 2;
        EXPECT_FALSE(c.cut) << "a cut stream ends with an error";
    } catch (const ComponentError &e) {
        EXPECT_TRUE(c.cut) << e.what();
        EXPECT_EQ(e.result(), hr::E_SOURCE_CUT_OFF_);
        EXPECT_NE(std::string(e.what()).find(", before the end of its stream"), std::string::npos) << e.what();
    }
    EXPECT_NEAR(static_cast<double>(frames), static_cast<double>(held), 48000 * 0.03) << "every frame there is";
    if (c.cut) {
        EXPECT_LT(held, 48000 * 4 - 1000);
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, OggEndOfStream, ::testing::ValuesIn(kOggCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sonvera
