/*
 * Tests SampleConverter, which turns interleaved float frames into bytes in a device's
 * QAudioFormat. The tests cover Int16 scaling and clipping, channels kept apart, and length kept
 * across rate and channel changes. Each test builds a converter with create and checks that it
 * exists. It then feeds convert and, where frames may be held back, calls flush. Everything is
 * appended to one QByteArray that is read back as device frames.
 */
#include <gtest/gtest.h>

#include <QAudioFormat>
#include <cstring>
#include <vector>

#include "SampleConverter.h"

namespace sonvera {
namespace {

// Only rate, channel count and sample format are set; every other QAudioFormat property keeps its
// default.
QAudioFormat deviceFormat(int rate, int channels, QAudioFormat::SampleFormat sampleFormat) {
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(channels);
    format.setSampleFormat(sampleFormat);
    return format;
}

// Reads the bytes back as native-endian qint16 samples, dropping a trailing odd byte. memcpy
// avoids reading QByteArray storage through a qint16 pointer.
std::vector<qint16> asInt16(const QByteArray &bytes) {
    std::vector<qint16> samples(static_cast<std::size_t>(bytes.size()) / sizeof(qint16));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(qint16));
    return samples;
}

TEST(SampleConverterTest, ScalesAndClipsFloatsToInt16) {
    auto converter = SampleConverter::create(44100, 1, deviceFormat(44100, 1, QAudioFormat::Int16));
    ASSERT_TRUE(converter);
    // Each value is scaled by 32768 and clipped to the int16 range: 0.5 gives 16384, -1 gives
    // -32768, 1.5 clips to 32767 and -2 clips to -32768.
    const std::vector<float> samples = {0.f, 0.5f, -0.5f, -1.f, 1.5f, -2.f};
    QByteArray out;
    converter->convert(samples.data(), static_cast<std::int64_t>(samples.size()), out);
    converter->flush(out);
    EXPECT_EQ(asInt16(out), (std::vector<qint16>{0, 16384, -16384, -32768, 32767, -32768}));
}

TEST(SampleConverterTest, KeepsInterleavedChannelsApart) {
    auto converter = SampleConverter::create(48000, 2, deviceFormat(48000, 2, QAudioFormat::Int16));
    ASSERT_TRUE(converter);
    const std::vector<float> samples = {0.25f, -0.25f, 0.5f, -0.5f};
    QByteArray out;
    // The count is in frames, not floats: 2 stereo frames are the 4 samples. At equal rate and
    // channels the expectation needs no flush, so convert alone must emit them; 0.25 gives 8192.
    converter->convert(samples.data(), 2, out);
    EXPECT_EQ(asInt16(out), (std::vector<qint16>{8192, -8192, 16384, -16384}));
}

// One source rate and channel count paired with the device's rate and channel count.
struct RateCase {
    int sourceRate;
    int sourceChannels;
    int deviceRate;
    int deviceChannels;
};

void PrintTo(const RateCase &c, std::ostream *out) {
    *out << c.sourceRate << "x" << c.sourceChannels << " to " << c.deviceRate << "x" << c.deviceChannels;
}

class SampleConverterRateTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(SampleConverterRateTest, OneSecondStaysOneSecondOnTheDevice) {
    const RateCase c = GetParam();
    auto converter = SampleConverter::create(c.sourceRate, c.sourceChannels,
                                             deviceFormat(c.deviceRate, c.deviceChannels, QAudioFormat::Float));
    ASSERT_TRUE(converter);
    // Five blocks of a fifth of a second make one source second, for example 5 × 8820 frames at
    // 44100.
    const std::int64_t blockFrames = c.sourceRate / 5;
    const std::vector<float> block(static_cast<std::size_t>(blockFrames * c.sourceChannels), 0.1f);
    QByteArray out;
    for (int i = 0; i < 5; ++i) converter->convert(block.data(), blockFrames, out);
    converter->flush(out);
    // The device format is Float, so a frame is 4 bytes per channel, for example 8 bytes in
    // stereo.
    const qsizetype frameBytes = static_cast<qsizetype>(sizeof(float)) * c.deviceChannels;
    EXPECT_EQ(out.size() % frameBytes, 0);
    // The tolerance is 0.2 % of the device rate, for example 96 frames at 48000.
    EXPECT_NEAR(static_cast<double>(out.size() / frameBytes), c.deviceRate, c.deviceRate * 0.002);
}

// The cases cover upsampling, mono to stereo from 8 kHz, six channels down to stereo at a lower
// rate, and a channel change alone at an unchanged rate.
INSTANTIATE_TEST_SUITE_P(Formats, SampleConverterRateTest,
                         ::testing::Values(RateCase{44100, 2, 48000, 2}, RateCase{8000, 1, 48000, 2},
                                           RateCase{96000, 6, 44100, 2}, RateCase{22050, 2, 22050, 1}));

}  // namespace
}  // namespace sonvera
