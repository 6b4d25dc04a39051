// A disk that fills while the writer encodes or while the tag component saves
// fails that operation with the system's reason: no output passes for
// finished when it is not.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <functional>

#include "EncodingSupport.h"
#include "RecordParameters.h"
#include "RobustnessSupport.h"
#include "components/ComponentRegistry.h"
#include "components/DuvuvAraruruzeze2.h"

namespace sonvera::robust {
namespace {

namespace fs = std::filesystem;

struct OutputCase {
    const char *name;
    const char *extension;
    int formatCode;
    std::function<void(AudioFile2 &, AudioFile2LameEnc &)> apply;
};

std::ostream &operator<<(std::ostream &out, const OutputCase &c) { return out << c.name; }

const OutputCase kOutputs[] = {
    {"Mp3", ".mp3", outputcode::Mp3, [](auto &w, auto &l) { test::ApplyLame(w, l, 44100, 320, 2, 2); }},
    {"Ogg", ".ogg", outputcode::Ogg, [](auto &w, auto &) { w.SetOgg(44100, 2, 320, 0, 0, -1); }},
    {"Mp2", ".mp2", outputcode::Mp2, [](auto &w, auto &) { w.SetMp2(44100, 384, 2); }},
    {"Wma", ".wma", outputcode::Wma, [](auto &w, auto &) { w.SetWmaMode(1), w.SetWmaProfile(39); }},
    {"Wav", ".wav", outputcode::Wav, [](auto &w, auto &) { w.SetWavPcm(44100, 2, 16); }},
    {"Flac", ".flac", outputcode::Flac, [](auto &w, auto &) { test::SetFlac(w, 44100, 2, 24, 0); }},
    {"Opus", ".opus", outputcode::Opus, [](auto &w, auto &) { test::SetOpus(w, 510, 2, 2, 0); }},
    {"M4a", ".m4a", outputcode::M4a, [](auto &w, auto &) { test::SetM4a(w, 48000, 2, 320, -1); }},
    {"Aiff", ".aiff", InfoOf(OutputFormat::Aiff).code,
     [](auto &w, auto &) {
         w.SetOutputParameters({OutputFormat::Aiff, {{"AiffBitsPerSample", 24}}});
     }},
    {"WavPack", ".wv", InfoOf(OutputFormat::WavPack).code,
     [](auto &w, auto &) {
         w.SetOutputParameters({OutputFormat::WavPack, {{"WvBitsPerSample", 24}}});
     }},
};

// Takes every byte the file system has left.
void fillUp(const std::string &path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::vector<char> chunk(64 * 1024, 'x');
    for (std::size_t size = chunk.size(); size > 0;) {
        if (::write(fd, chunk.data(), size) <= 0) size /= 2;
    }
    ::close(fd);
}

class ComponentFullDisk : public ::testing::TestWithParam<OutputCase> {
protected:
    void SetUp() override {
        test::RegisterAllComponents();
        folder = dir.path().toStdString() + "/small";
        fs::create_directories(folder);
        writer = test::MakeWriter();
        lame = test::MakeLameEncoder();
        GetParam().apply(*writer.get(), *lame.get());
        output = folder + "/out" + GetParam().extension;
    }
    // Mounts a tmpfs of that size over the folder, or skips the test visibly.
    bool mountSmallDisk(int kibibytes) {
        mount = std::make_unique<ScopedMount>(ScopedMount::Tmpfs(folder, kibibytes));
        return mount->ok();
    }

    QTemporaryDir dir;
    std::string folder;
    std::string output;
    ComPtr<AudioFile2> writer;
    ComPtr<AudioFile2LameEnc> lame;
    std::unique_ptr<ScopedMount> mount;
};

TEST_P(ComponentFullDisk, AnAudioWriteThatFillsTheDiskRaisesAndLeavesNoFile) {
    if (!mountSmallDisk(64)) GTEST_SKIP() << mount->reason();
    try {
        test::EncodeTone(*writer.get(), output, GetParam().formatCode, 30.0);
        FAIL() << "30 s at the highest bitrate fit into 64 KiB";
    } catch (const ComponentError &e) {
        EXPECT_NE(e.reason().find("No space left on device"), std::string::npos) << e.reason();
    }
    EXPECT_FALSE(fs::exists(output)) << "a cut-off output is left behind";
}

// The whole output fits into the writer's buffers: the disk is found full
// only when they are flushed at Close.
TEST_P(ComponentFullDisk, AFullDiskFoundByTheLastFlushRaisesAndLeavesNoFile) {
    if (!mountSmallDisk(4)) GTEST_SKIP() << mount->reason();
    try {
        test::EncodeTone(*writer.get(), output, GetParam().formatCode, 0.3);
        FAIL() << "0.3 s at the highest bitrate fit into 4 KiB";
    } catch (const ComponentError &e) {
        EXPECT_NE(e.reason().find("No space left on device"), std::string::npos) << e.reason();
    }
    EXPECT_FALSE(fs::exists(output)) << "a cut-off output is left behind";
}

TEST_P(ComponentFullDisk, ATagSaveThatFillsTheDiskRaisesInsteadOfReportingSuccess) {
    if (!mountSmallDisk(1024)) GTEST_SKIP() << mount->reason();
    test::EncodeTone(*writer.get(), output, GetParam().formatCode, 1.0);
    fillUp(folder + "/filler");

    auto tags = CreateInstance<DuvuvAraruruzeze2>(clsid::DuvuvAraruruzeze2);
    tags->SetTitle("A title");
    tags->SetArtist("An artist");
    // More than the room reserved for tags and the slack of the file's last page.
    tags->SetComments(std::string(20000, 'c'));
    try {
        tags->SaveTo(output);
        FAIL() << "the tags were reported written on a full disk";
    } catch (const ComponentError &e) {
        EXPECT_NE(e.reason().find("No space left on device"), std::string::npos) << e.reason();
    }

    // The output may be damaged now (the engine throws it away); with room
    // again the same component tags a new one.
    fs::remove(folder + "/filler");
    fs::remove(output);
    test::EncodeTone(*writer.get(), output, GetParam().formatCode, 1.0);
    tags->SaveTo(output);
    test::ProbeResult probe = test::Probe(output);
    ASSERT_TRUE(probe.ok);
    EXPECT_EQ(probe.tags["title"], "A title");
    EXPECT_NEAR(probe.duration, 1.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Formats, ComponentFullDisk, ::testing::ValuesIn(kOutputs),
                         [](const auto &info) { return std::string(info.param.name); });

// The audio of an M4A output fits, the gapless item the writer adds to it
// afterwards does not: the output fails as any other and leaves no file.
TEST(ComponentFullDiskM4a, NoRoomForTheGaplessItemRaisesAndLeavesNoFile) {
    test::RegisterAllComponents();
    QTemporaryDir dir;
    auto writer = test::MakeWriter();
    test::SetM4a(*writer.get(), 48000, 1, 64, -1);
    // A length whose output ends a little past a page boundary: the item, of
    // some 190 bytes, took it past.
    constexpr std::uintmax_t kPage = 4096, kItemBytes = 188;
    const std::string trial = dir.filePath("trial.m4a").toStdString();
    double seconds = 0;
    std::uintmax_t size = 0;
    for (int frames = 20; frames < 120 && seconds == 0; ++frames) {
        const double length = frames * 1024.0 / 48000;
        test::EncodeTone(*writer.get(), trial, outputcode::M4a, length, 48000, 1);
        size = fs::file_size(trial);
        if (size % kPage > 0 && size % kPage < kItemBytes) seconds = length;
    }
    ASSERT_GT(seconds, 0) << "no length ends just past a page";

    const std::string folder = dir.path().toStdString() + "/small";
    fs::create_directories(folder);
    ScopedMount mount = ScopedMount::Tmpfs(folder, 1024);
    if (!mount.ok()) GTEST_SKIP() << mount.reason();
    // Room for every page of the output but its last.
    const std::string filler = folder + "/filler";
    fillUp(filler);
    fs::resize_file(filler, fs::file_size(filler) - size / kPage * kPage);
    const std::string output = folder + "/out.m4a";
    try {
        test::EncodeTone(*writer.get(), output, outputcode::M4a, seconds, 48000, 1);
        FAIL() << "the output was reported written without its last page";
    } catch (const ComponentError &e) {
        EXPECT_NE(e.reason().find("No space left on device"), std::string::npos) << e.reason();
    }
    EXPECT_FALSE(fs::exists(output)) << "an output without its item is left behind";
}

}  // namespace
}  // namespace sonvera::robust
