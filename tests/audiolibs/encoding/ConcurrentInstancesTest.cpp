// Each conversion worker has its own reader, writer, MP3 encoder and tag
// component. Two such sets converting at the same moment must give the very
// files each gives alone: the encoders are deterministic, so any state the
// instances shared would show as a differing byte (in OGG, whose stream
// serial number is random, as a differing sample).
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <barrier>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "EncodingSupport.h"
#include "TestSupport.h"
#include "components/ComponentRegistry.h"
#include "components/DuvuvAraruruzeze2.h"
#include "components/WMAFile2.h"

namespace sonvera::test {
namespace {

struct Conversion {
    const char *name;
    const char *extension;
    int formatCode;
    std::function<void(AudioFile2 &, AudioFile2LameEnc &)> configure;
};

const Conversion kMp3{"Mp3", ".mp3", outputcode::Mp3, [](auto &w, auto &l) { ApplyLame(w, l, 44100, 192, 2, 2); }};
const Conversion kOgg{"Ogg", ".ogg", outputcode::Ogg, [](auto &w, auto &) { w.SetOgg(44100, 2, 160, 0, 0, -1); }};
const Conversion kWma{"Wma", ".wma", outputcode::Wma, [](auto &w, auto &) { w.SetWmaMode(1), w.SetWmaProfile(39); }};
const Conversion kMp2{"Mp2", ".mp2", outputcode::Mp2, [](auto &w, auto &) { w.SetMp2(48000, 256, 2); }};
const Conversion kAdpcm{"Adpcm", ".wav", outputcode::Wav, [](auto &w, auto &) { w.SetWavAdpcm(22050, 2); }};

std::string FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads the source through its own reader into its own writer and tags the
// output, as a worker does; `meet` is called between the steps so that two
// threads go through them side by side.
void Convert(const std::string &source, const std::string &output, const Conversion &c,
             const std::function<void()> &meet) {
    auto reader = CreateInstance<AudioFile2>(clsid::AudioFile2);
    auto writer = MakeWriter();
    auto lame = MakeLameEncoder();
    auto tags = CreateInstance<DuvuvAraruruzeze2>(clsid::DuvuvAraruruzeze2);
    meet();
    reader->Open(source, 0, 1);
    c.configure(*writer.get(), *lame.get());
    writer->CreateOutput(output, c.formatCode);
    writer->SetInputFormat(reader->GetChannels(), reader->GetSampleRate());
    meet();
    for (SampleBlock block = reader->ReadBlock(8192); !block.empty(); block = reader->ReadBlock(8192)) {
        writer->WriteBlock(block);
    }
    writer->WriteBlock(SampleBlock{});
    writer->Close();
    meet();
    tags->SetTitle(std::string("Title of ") + c.name);
    tags->SetArtist("Artist");
    tags->SaveTo(output);
    // Read back by another instance at the same time as the other thread saves.
    auto check = CreateInstance<DuvuvAraruruzeze2>(clsid::DuvuvAraruruzeze2);
    check->Open(output);
    EXPECT_EQ(check->Title(), std::string("Title of ") + c.name);
}

class ConcurrentInstances : public ::testing::TestWithParam<std::pair<Conversion, Conversion>> {};

TEST_P(ConcurrentInstances, TwoSetsAtOnceWriteTheSameFilesAsEachAlone) {
    RegisterAllComponents();
    QTemporaryDir dir;
    const auto path = [&](const std::string &name) { return dir.filePath(QString::fromStdString(name)).toStdString(); };
    // Two different sources, so that the readers decode different codecs too.
    const std::string wavSource = path("source.wav");
    const std::string mp3Source = path("source.mp3");
    {
        auto writer = MakeWriter();
        writer->SetWavPcm(44100, 2, 16);
        EncodeTone(*writer.get(), wavSource, outputcode::Wav, 4.0, 44100, 2, true);
        auto lame = MakeLameEncoder();
        ApplyLame(*writer.get(), *lame.get(), 44100, 128, 2, 2);
        EncodeTone(*writer.get(), mp3Source, outputcode::Mp3, 4.0, 44100, 2, true);
    }
    const auto &[first, second] = GetParam();
    const std::string firstAlone = path(std::string("alone1") + first.extension);
    const std::string secondAlone = path(std::string("alone2") + second.extension);
    Convert(wavSource, firstAlone, first, [] {});
    Convert(mp3Source, secondAlone, second, [] {});

    const std::string firstTogether = path(std::string("together1") + first.extension);
    const std::string secondTogether = path(std::string("together2") + second.extension);
    std::barrier meeting(2);
    const auto meet = [&] { meeting.arrive_and_wait(); };
    std::thread other([&] { Convert(mp3Source, secondTogether, second, meet); });
    Convert(wavSource, firstTogether, first, meet);
    other.join();

    for (const auto &[alone, together] :
         {std::pair{firstAlone, firstTogether}, std::pair{secondAlone, secondTogether}}) {
        const ProbeResult probe = Probe(together);
        ASSERT_TRUE(probe.ok) << together;
        EXPECT_NEAR(probe.duration, 4.0, DurationTolerance(probe.sampleRate) + 0.05) << together;
        EXPECT_EQ(probe.tags.count("artist") ? probe.tags.at("artist") : "", "Artist") << together;
        if (probe.formatName == "ogg") {
            const std::vector<float> samples = decodedSamples(together);
            EXPECT_FALSE(samples.empty());
            EXPECT_TRUE(samples == decodedSamples(alone)) << together << " differs from the same conversion alone";
        } else {
            const std::string bytes = FileBytes(together);
            EXPECT_FALSE(bytes.empty());
            EXPECT_TRUE(bytes == FileBytes(alone)) << together << " differs from the same conversion alone";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, ConcurrentInstances,
                         ::testing::Values(std::pair{kMp3, kMp3}, std::pair{kMp3, kOgg}, std::pair{kWma, kMp2},
                                           std::pair{kOgg, kAdpcm}),
                         [](const auto &info) {
                             return std::string(info.param.first.name) + "And" + info.param.second.name;
                         });

}  // namespace
}  // namespace sonvera::test
