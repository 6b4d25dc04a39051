// The order of writer calls, failures on the way, and output paths.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "EncodingSupport.h"
#include "TestSupport.h"
#include "components/ComponentError.h"

namespace sonvera::test {
namespace {

// Counts every entry of the folder, whether file or folder. The tests use it to show that a
// refused or failed CreateOutput leaves nothing behind.
std::size_t FilesIn(const QTemporaryDir &dir) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir.path().toStdString())) ++count;
    return count;
}

// CreateOutput before any Set call must throw with this exact reason, and must not create the
// file.
TEST(WriterOrder, CreateOutputWithoutParametersIsRefused) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("none.wav").toStdString();
    auto writer = MakeWriter();
    try {
        writer->CreateOutput(path, outputcode::Wav);
        FAIL();
    } catch (const ComponentError &e) {
        EXPECT_EQ(e.reason(), "no output parameters were set");
    }
    EXPECT_EQ(FilesIn(dir), 0u);
}

// Only the last Set call counts. SetMp2 replaces the WAV parameters, so asking for outputcode::Wav
// is refused with a reason that names MP2 and the code passed.
TEST(WriterOrder, AFormatCodeOtherThanTheLastParametersIsRefused) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("mixed.wav").toStdString();
    auto writer = MakeWriter();
    writer->SetWavPcm(44100, 2, 16);
    writer->SetMp2(44100, 128, 2);
    try {
        writer->CreateOutput(path, outputcode::Wav);
        FAIL();
    } catch (const ComponentError &e) {
        EXPECT_EQ(e.reason(), "the output parameters are for MP2, not for format code 1");
    }
    EXPECT_EQ(FilesIn(dir), 0u);
}

// Input is 44100 Hz stereo and output is 22050 Hz mono, so one second of input must decode as
// 22050 frames. An input format given before CreateOutput still applies.
TEST(WriterOrder, InputFormatMayAlsoComeBeforeCreateOutput) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("early.wav").toStdString();
    auto writer = MakeWriter();
    writer->SetWavPcm(22050, 1, 16);
    writer->SetInputFormat(2, 44100);
    writer->CreateOutput(path, outputcode::Wav);
    WriteTone(*writer.get(), 1.0, 44100, 2);
    writer->Close();
    EXPECT_EQ(DecodedFrames(path), 22050);
}

// Three refusals in this order: no output yet, no input format yet, and a block whose 3 samples
// are not a whole number of stereo frames.
TEST(WriterOrder, BlocksBeforeTheInputFormatOrOfBrokenFramesAreRefused) {
    QTemporaryDir dir;
    auto writer = MakeWriter();
    SampleBlock block;
    block.samples.assign(3, 0.0f);
    EXPECT_THROW(writer->WriteBlock(block), ComponentError);  // no output
    writer->SetWavPcm(44100, 2, 16);
    writer->CreateOutput(dir.filePath("a.wav").toStdString(), outputcode::Wav);
    EXPECT_THROW(writer->WriteBlock(block), ComponentError);  // no input format
    writer->SetInputFormat(2, 44100);
    EXPECT_THROW(writer->WriteBlock(block), ComponentError);  // 3 samples of stereo
    writer->Close();
}

// Both parts end up at the output's 44100 Hz: 44100 frames from the stereo second plus 44100 from
// the resampled mono second, 88200 in all, within 4 frames.
TEST(WriterOrder, TheInputFormatMayChangeBetweenBlocks) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("changed.wav").toStdString();
    auto writer = MakeWriter();
    writer->SetWavPcm(44100, 2, 16);
    writer->CreateOutput(path, outputcode::Wav);
    writer->SetInputFormat(2, 44100);
    WriteTone(*writer.get(), 1.0, 44100, 2);
    writer->SetInputFormat(1, 22050);
    WriteTone(*writer.get(), 1.0, 22050, 1);
    writer->Close();
    EXPECT_NEAR(static_cast<double>(DecodedFrames(path)), 88200.0, 4.0);
    // The tone must keep its pitch across the change of input format.
    EXPECT_NEAR(DecodedToneHz(path), kToneHz, kToneHz * 0.02);
}

TEST(WriterOrder, PcmKeepsEveryFrameAcrossOddBlocks) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("exact.wav").toStdString();
    auto writer = MakeWriter();
    writer->SetWavPcm(44100, 2, 16);
    EncodeTone(*writer.get(), path, outputcode::Wav, 2.5, 44100, 2);
    // 2.5 s at 44100 Hz is exactly 110250 frames: not one may be lost or added.
    EXPECT_EQ(DecodedFrames(path), 110250);
}

// Wav, Ogg and Mp3 are each tried. After every failed CreateOutput into a folder that does not
// exist, the same writer must encode to a good path with the parameters it already has.
TEST(WriterFailures, AMissingFolderIsReportedAndTheWriterStaysUsable) {
    QTemporaryDir dir;
    auto writer = MakeWriter();
    const auto missing = [&](const char *name) { return dir.filePath(QString("no/such/") + name).toStdString(); };
    const auto good = [&](const char *name) { return dir.filePath(name).toStdString(); };

    writer->SetWavPcm(44100, 2, 16);
    try {
        writer->CreateOutput(missing("x.wav"), outputcode::Wav);
        FAIL();
    } catch (const ComponentError &e) {
        // The reason must carry the system's error text for the missing folder.
        EXPECT_NE(e.reason().find("No such file or directory"), std::string::npos) << e.reason();
    }
    EncodeTone(*writer.get(), good("x.wav"), outputcode::Wav);

    writer->SetOgg(44100, 2, 128, 0, 0, -1);
    EXPECT_THROW(writer->CreateOutput(missing("x.ogg"), outputcode::Ogg), ComponentError);
    EncodeTone(*writer.get(), good("x.ogg"), outputcode::Ogg);

    auto lame = MakeLameEncoder();
    lame->SetBitrate(128);
    writer->SetMp3Encoder(lame.get());
    EXPECT_THROW(writer->CreateOutput(missing("x.mp3"), outputcode::Mp3), ComponentError);
    EncodeTone(*writer.get(), good("x.mp3"), outputcode::Mp3);

    // Exactly the three good outputs exist: the failed paths created neither files nor the
    // "no/such" folders.
    EXPECT_EQ(FilesIn(dir), 3u);
    // Each good output probes at about 2 s, within 0.1 s.
    for (const char *name : {"x.wav", "x.ogg", "x.mp3"}) EXPECT_NEAR(Probe(good(name)).duration, 2.0, 0.1) << name;
}

// A folder named like an output cannot be opened as a file. CreateOutput throws for WAV and for
// MP3, and both folders must still be folders afterwards.
TEST(WriterFailures, APathThatCannotBeOpenedIsLeftAsItWas) {
    QTemporaryDir dir;
    const std::string folder = dir.filePath("folder.wav").toStdString();
    std::filesystem::create_directory(folder);
    std::filesystem::create_directory(folder + ".mp3");
    auto writer = MakeWriter();
    writer->SetWavPcm(44100, 2, 16);
    EXPECT_THROW(writer->CreateOutput(folder, outputcode::Wav), ComponentError);
    auto lame = MakeLameEncoder();
    writer->SetMp3Encoder(lame.get());
    EXPECT_THROW(writer->CreateOutput(folder + ".mp3", outputcode::Mp3), ComponentError);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_directory(folder + ".mp3"));
}

// Opening /dev/full works but every write fails with ENOSPC. The error must carry the system's
// text, the device must still exist, and the same writer must then encode a good MP3.
TEST(WriterFailures, AFullDiskFailsTheOutputWithTheSystemsReason) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    auto writer = MakeWriter();
    auto lame = MakeLameEncoder();
    lame->SetBitrate(128);
    writer->SetMp3Encoder(lame.get());
    try {
        EncodeTone(*writer.get(), "/dev/full", outputcode::Mp3);
        FAIL();
    } catch (const ComponentError &e) {
        EXPECT_NE(e.reason().find("No space left on device"), std::string::npos) << e.reason();
    }
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
    QTemporaryDir dir;
    EncodeTone(*writer.get(), dir.filePath("after.mp3").toStdString(), outputcode::Mp3);
    EXPECT_TRUE(Probe(dir.filePath("after.mp3").toStdString()).ok);
}

class OddPath : public ::testing::TestWithParam<int> {};

// The name holds spaces, both quote marks, '#', printf-style %d and %s, a colon and non-ASCII
// letters. The output must be a regular file with exactly that name and be the only entry in the
// folder.
TEST_P(OddPath, TheOutputIsWrittenToExactlyThatName) {
    QTemporaryDir dir;
    const std::string name = "a b 'q\" #1 %d %s: \u00fcml\u00e4ut \u20ac";
    auto writer = MakeWriter();
    auto lame = MakeLameEncoder();
    std::string ext;
    switch (GetParam()) {
    // Each case uses the comma operator to call its setter and then set the extension.
    case outputcode::Wav: writer->SetWavPcm(44100, 2, 16), ext = ".wav"; break;
    case outputcode::Wma: writer->SetWmaMode(1), writer->SetWmaProfile(39), ext = ".wma"; break;
    case outputcode::Ogg: writer->SetOgg(44100, 2, 128, 0, 0, -1), ext = ".ogg"; break;
    case outputcode::Mp2: writer->SetMp2(44100, 128, 2), ext = ".mp2"; break;
    // Only outputcode::Mp3 reaches default among the instantiated codes.
    default: lame->SetBitrate(128), writer->SetMp3Encoder(lame.get()), ext = ".mp3"; break;
    }
    const std::string path = dir.path().toStdString() + "/" + name + ext;
    EncodeTone(*writer.get(), path, GetParam(), 1.0);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(FilesIn(dir), 1u);
    EXPECT_TRUE(Probe(path).ok);
}

// Without a name generator, the instances are numbered 0 to 4 in this order.
INSTANTIATE_TEST_SUITE_P(EveryFormat, OddPath,
                         ::testing::Values(outputcode::Wav, outputcode::Mp3, outputcode::Ogg, outputcode::Wma,
                                           outputcode::Mp2));

}  // namespace
}  // namespace sonvera::test
