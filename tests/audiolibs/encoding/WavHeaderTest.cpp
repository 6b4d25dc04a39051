// What a WAV output's header states against what its data holds.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "EncodingSupport.h"
#include "FileSystemFaults.h"
#include "TestSupport.h"
#include "components/ComponentRegistry.h"
#include "components/DuvuvAraruruzeze2.h"

namespace sonvera::test {
namespace {

// Copies four bytes into a 32-bit value with memcpy, so the pointer need not be aligned; the bytes
// are used in host order.
std::uint32_t Le32(const char *p) {
    std::uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
}

// The header fields the WAV tests check. Each number stays 0 when its chunk was not reached before
// the data chunk, or when the read stopped early.
struct WavChunks {
    std::string riff;  // "RIFF" or "RF64"
    std::uint32_t averageBytesPerSecond = 0;
    std::uint32_t dataSize = 0;  // as the data chunk's header states it
};

// Walks the chunks after the 12-byte RIFF or RF64 header. Each chunk starts with a 4-byte id and a
// 32-bit size. The walk stops at the data chunk's header without reading its body, so a data chunk
// of several gigabytes is never loaded.
WavChunks ReadChunks(const std::string &path) {
    WavChunks result;
    std::ifstream in(path, std::ios::binary);
    char head[12];
    // A file shorter than 12 bytes gives an empty riff and zero sizes.
    if (!in.read(head, 12)) return result;
    result.riff.assign(head, 4);
    char chunk[8];
    while (in.read(chunk, 8)) {
        const std::uint32_t size = Le32(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0) {
            result.dataSize = size;
            break;
        }
        // Chunk bodies are padded to an even length: a stated size of 17 reads 18 bytes, so the
        // next chunk id is read from the right offset.
        std::string body(size + (size & 1), '\0');
        if (!in.read(body.data(), static_cast<std::streamsize>(body.size()))) break;
        // In the fmt chunk, bytes 8 to 11 hold the average bytes per second, after 2 bytes of
        // format tag, 2 of channels and 4 of sample rate. The size check keeps that read inside
        // the body.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) result.averageBytesPerSecond = Le32(body.data() + 8);
    }
    return result;
}

// A name for the instance, and the call that sets the writer's WAV encoding before EncodeTone
// runs.
struct WavCase {
    const char *name;
    std::function<void(AudioFile2 &)> configure;
};

// Prints only the name, so a failure message shows which encoding failed.
std::ostream &operator<<(std::ostream &out, const WavCase &c) { return out << c.name; }

class WavAverageRate : public ::testing::TestWithParam<WavCase> {};

// Players size their buffers and seek by it; MS ADPCM had 0.
TEST_P(WavAverageRate, TheHeaderStatesTheBytesPerSecondTheDataHolds) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("out.wav").toStdString();
    auto writer = MakeWriter();
    GetParam().configure(*writer.get());
    EncodeTone(*writer.get(), path, outputcode::Wav, 3.0);

    const WavChunks chunks = ReadChunks(path);
    const ProbeResult probe = Probe(path);
    ASSERT_TRUE(probe.ok);
    // The frame count must be positive because it is the divisor below.
    const long long frames = DecodedFrames(path);
    ASSERT_GT(frames, 0);
    // The real rate is data bytes divided by the seconds the data lasts, frames / sampleRate.
    // Example: 3 s of 16-bit stereo at 44100 Hz is 132300 frames and 529200 bytes, so real =
    // 529200 * 44100 / 132300 = 176400.
    const double real = chunks.dataSize * static_cast<double>(probe.sampleRate) / static_cast<double>(frames);
    // Allows 0.5 % plus one byte, which is about 883 bytes per second around 176400.
    EXPECT_NEAR(chunks.averageBytesPerSecond, real, real * 0.005 + 1);
}

// Each instance is named after WavCase::name, for example
// EveryEncoding/WavAverageRate.TheHeaderStatesTheBytesPerSecondTheDataHolds/Gsm.
INSTANTIATE_TEST_SUITE_P(EveryEncoding, WavAverageRate,
                         ::testing::Values(WavCase{"Pcm16", [](AudioFile2 &w) { w.SetWavPcm(44100, 2, 16); }},
                                           WavCase{"AdpcmMono", [](AudioFile2 &w) { w.SetWavAdpcm(44100, 1); }},
                                           WavCase{"AdpcmStereo", [](AudioFile2 &w) { w.SetWavAdpcm(22050, 2); }},
                                           WavCase{"Adpcm8k", [](AudioFile2 &w) { w.SetWavAdpcm(8000, 1); }},
                                           WavCase{"Gsm", [](AudioFile2 &w) { w.SetWavGsm(8000); }},
                                           WavCase{"G726", [](AudioFile2 &w) { w.SetWavPcm(8000, 1, 4); }},
                                           WavCase{"MuLaw", [](AudioFile2 &w) { w.SetWavDsp(); }}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WavSize, AnOutputUnder4GiBStaysRiff) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("out.wav").toStdString();
    auto writer = MakeWriter();
    writer->SetWavPcm(44100, 2, 16);
    EncodeTone(*writer.get(), path, outputcode::Wav, 1.0);
    const WavChunks chunks = ReadChunks(path);
    EXPECT_EQ(chunks.riff, "RIFF");
    // One second of 16-bit stereo is 44100 frames of 4 bytes each, 176400 bytes of data.
    EXPECT_EQ(chunks.dataSize, 44100u * 4);
    EXPECT_EQ(DecodedFrames(path), 44100);
}

// The sizes of a RIFF header end at 4 GiB; beyond, the output is RF64, whose
// 64-bit sizes readers use. Written to a tmpfs: 4 GiB of silence in memory
// takes seconds, on a disk it would take minutes.
TEST(WavSize, AnOutputOver4GiBIsRf64AndReadToItsEnd) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    ScopedMount mount = ScopedMount::Tmpfs(folder, 5 * 1024 * 1024);
    // If the mount cannot be made, the test is skipped with the mount's reason and not failed.
    if (!mount.ok()) GTEST_SKIP() << mount.reason();
    const std::string path = folder + "/big.wav";

    constexpr int kRate = 384000;
    constexpr int kChannels = 2;
    // 4 GiB / 8 bytes per frame is 536870912 frames, plus 3840000 frames for 10 s, giving
    // 540710912 frames. That is 4325687296 bytes of data, 30720000 bytes past the 32-bit limit.
    constexpr long long kFrames = (4LL << 30) / (4 * kChannels) + 10LL * kRate;  // 4 GiB of 32-bit samples and 10 s
    auto writer = MakeWriter();
    writer->SetWavPcm(kRate, kChannels, 32);
    writer->CreateOutput(path, outputcode::Wav);
    writer->SetInputFormat(kChannels, kRate);
    SampleBlock silence;
    // At 65536 frames per block, 540710912 frames make 8250 full blocks and a last block of 38912
    // frames.
    constexpr long long kBlockFrames = 1 << 16;
    silence.samples.assign(kBlockFrames * kChannels, 0.0f);
    for (long long written = 0; written < kFrames; written += kBlockFrames) {
        // Only the last block is shrunk, so the total written is exactly kFrames.
        if (kFrames - written < kBlockFrames) silence.samples.resize((kFrames - written) * kChannels);
        writer->WriteBlock(silence);
    }
    writer->Close();

    EXPECT_EQ(ReadChunks(path).riff, "RF64");
    const ProbeResult probe = Probe(path);
    ASSERT_TRUE(probe.ok);
    // 540710912 / 384000 is about 1408.1 s, and the check allows 1 ms.
    EXPECT_NEAR(probe.duration, static_cast<double>(kFrames) / kRate, 0.001);
    auto reader = CreateInstance<AudioFile2>(clsid::AudioFile2);
    reader->Open(path, 0, 1);
    EXPECT_EQ(reader->GetLength(), kFrames);
    // The last block is there to read, not only announced.
    reader->Seek(kFrames - 1000, kSeekFromStart);
    // Seeking 1000 frames before the end and asking for 4000 frames must give exactly 1000 frames,
    // 2000 elements, so the read ends at the real end of the data.
    EXPECT_EQ(reader->ReadBlock(4000 * kChannels).elementCount(), 1000 * kChannels);
    reader->Close();

    // TagLib would break the file; its tags are written by our own chunk writer, after the audio.
    const auto size = std::filesystem::file_size(path);
    // After tagging, the file may grow by less than 4096 bytes. It must stay RF64, keep its length
    // and duration, and still read to its last frame, checked again below.
    auto tags = CreateInstance<DuvuvAraruruzeze2>(clsid::DuvuvAraruruzeze2);
    tags->SetTitle("A title");
    tags->SaveTo(path);
    EXPECT_LT(std::filesystem::file_size(path), size + 4096);
    const ProbeResult tagged = Probe(path);
    // tagged is const, so the title is looked up with count and at, which give "" when there is no
    // title.
    EXPECT_EQ(tagged.tags.count("title") ? tagged.tags.at("title") : "", "A title");
    EXPECT_NEAR(tagged.duration, static_cast<double>(kFrames) / kRate, 0.001);
    reader->Open(path, 0, 1);
    EXPECT_EQ(reader->GetLength(), kFrames);
    reader->Seek(kFrames - 1000, kSeekFromStart);
    EXPECT_EQ(reader->ReadBlock(4000 * kChannels).elementCount(), 1000 * kChannels);
    reader->Close();
    EXPECT_EQ(ReadChunks(path).riff, "RF64");
}

}  // namespace
}  // namespace sonvera::test
