// A disk that fills while the writer encodes fails that operation with the
// system's reason: no output passes for finished when it is not.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <functional>

#include "EncodingSupport.h"
#include "RobustnessSupport.h"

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
};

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
    bool Mount(int kibibytes) {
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
    if (!Mount(64)) GTEST_SKIP() << mount->reason();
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
    if (!Mount(4)) GTEST_SKIP() << mount->reason();
    try {
        test::EncodeTone(*writer.get(), output, GetParam().formatCode, 0.3);
        FAIL() << "0.3 s at the highest bitrate fit into 4 KiB";
    } catch (const ComponentError &e) {
        EXPECT_NE(e.reason().find("No space left on device"), std::string::npos) << e.reason();
    }
    EXPECT_FALSE(fs::exists(output)) << "a cut-off output is left behind";
}

INSTANTIATE_TEST_SUITE_P(Formats, ComponentFullDisk, ::testing::ValuesIn(kOutputs),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sonvera::robust
