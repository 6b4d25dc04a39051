/*
 * Tests reading sources through OpenSource, which opens them the way SourceReader::ForPath
 * chooses. Each test makes a file with ffmpeg in a temporary directory, or copies a committed
 * Musepack fixture, then checks the reported channels, rate, length, duration and sample bits. It
 * decodes to the end and compares the frame count with an independent decoder's count from
 * test::DecodedFrames, and after seeks it compares samples against test::decodedSamples. The
 * remaining tests cover files with video, unusual file names, damaged files, inputs that hold no
 * audio, unreadable files and calls on a component with nothing open.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "FileSystemFaults.h"
#include "OpenSource.h"
#include "SourceFormats.h"
#include "TestSupport.h"
#include "components/AudioFile2.h"
#include "components/ComponentRegistry.h"
#include "components/WMAFile2.h"

namespace sonvera {
namespace {

using test::MakeTone;
using test::OpenSource;

// One source type: the file to make, the format the reader must report, and which of the two
// reading components must handle it.
struct SourceCase {
    const char *name;
    const char *fileName;
    int rate;
    int channels;
    std::vector<std::string> ffmpegArgs;  // empty: a committed fixture
    bool readByWmaFile = false;           // WMA sources go to WMAFile2, all others to AudioFile2
};

void PrintTo(const SourceCase &c, std::ostream *os) { *os << c.name; }

class ReadEverySourceType : public ::testing::TestWithParam<SourceCase> {
protected:
    // Registered once for the whole suite, before any case runs.
    static void SetUpTestSuite() { test::RegisterAllComponents(); }
    QTemporaryDir dir;
};

TEST_P(ReadEverySourceType, ReportsItsFactsAndDecodesToTheEnd) {
    const SourceCase &c = GetParam();
    const std::string path = dir.path().toStdString() + "/" + c.fileName;
    const double seconds = 2.0;
    // Musepack cases have no ffmpeg arguments: the fixture tone_sv8.mpc is copied under the case's
    // own file name, so the "a.mp+" case reads the same SV8 data under another extension.
    if (c.ffmpegArgs.empty())
        std::filesystem::copy_file(test::FixturesDir() + "tone_sv8.mpc", path);
    else
        MakeTone(path, seconds, c.rate, c.channels, c.ffmpegArgs);
    // Time and size are taken before any reading, to prove at the end that reading left the file
    // untouched.
    const auto before = std::filesystem::last_write_time(path);
    const auto sizeBefore = std::filesystem::file_size(path);

    // ASSERT, because with zero reference frames the tolerances below would check nothing useful.
    const long long reference = test::DecodedFrames(path);
    ASSERT_GT(reference, 0);

    OpenSource reader(path);
    EXPECT_EQ(reader.readByWmaFile(), c.readByWmaFile);
    EXPECT_EQ(reader.channels(), c.channels);
    EXPECT_EQ(reader.rate(), c.rate);
    // The container's length is close to what really decodes: within one
    // codec frame or so, more for formats that only know it by packets.
    const double tolerance = std::max(0.03 * reference, 4096.0);
    EXPECT_NEAR(static_cast<double>(reader.length()), static_cast<double>(reference), tolerance);
    // The duration must follow from the reported length within 1 ms, e.g. 88200 frames at 44100 Hz
    // give 2000 ms.
    EXPECT_NEAR(static_cast<double>(reader.durationMs()), reader.length() * 1000.0 / c.rate, 1.0);

    const std::int64_t decoded = reader.readAllFrames();
    // One hundredth of the rate, e.g. 441 frames at 44100 Hz.
    EXPECT_NEAR(static_cast<double>(decoded), static_cast<double>(reference), c.rate * 0.01)
        << "decodes as much as an independent decoder";

    // Seeking to the middle leaves the rest of the file to read.
    const std::int64_t middle = decoded / 2;
    reader.seek(middle);
    const std::int64_t rest = reader.readAllFrames();
    // After the seek, the frames read must cover the rest within 3% of the rate, e.g. 1323 frames
    // at 44100 Hz.
    EXPECT_NEAR(static_cast<double>(rest), static_cast<double>(decoded - middle), c.rate * 0.03);
    // Closed before the file's time and size are compared.
    reader.close();

    EXPECT_EQ(std::filesystem::last_write_time(path), before) << "reading never writes to a source";
    EXPECT_EQ(std::filesystem::file_size(path), sizeBefore);
}

const std::vector<std::string> kNoVideo = {"-vn"};

// readByWmaFile is true only for the wma cases, including "LOUD.WMA", so the reader must pick
// WMAFile2 for an upper-case extension too. In mp2_named_mp1, "-f mp2" names the muxer explicitly,
// so the output does not depend on the ".mp1" extension.
INSTANTIATE_TEST_SUITE_P(
    SourceTypes, ReadEverySourceType,
    ::testing::Values(SourceCase{"mp3", "a.mp3", 44100, 2, {"-c:a", "libmp3lame", "-b:a", "128k"}},
                      SourceCase{"mp3_mono_22k", "m.mp3", 22050, 1, {"-c:a", "libmp3lame", "-b:a", "64k"}},
                      SourceCase{"mp2", "a.mp2", 48000, 2, {"-c:a", "mp2", "-b:a", "192k"}},
                      SourceCase{"mp2_named_mp1", "a.mp1", 32000, 1, {"-c:a", "mp2", "-b:a", "64k", "-f", "mp2"}},
                      SourceCase{"wav_u8", "u8.wav", 22050, 1, {"-c:a", "pcm_u8"}},
                      SourceCase{"wav_s16", "s16.wav", 44100, 2, {"-c:a", "pcm_s16le"}},
                      SourceCase{"wav_s24", "s24.wav", 48000, 2, {"-c:a", "pcm_s24le"}},
                      SourceCase{"wav_s32", "s32.wav", 96000, 2, {"-c:a", "pcm_s32le"}},
                      SourceCase{"wav_float", "f32.wav", 44100, 2, {"-c:a", "pcm_f32le"}},
                      SourceCase{"wav_ms_adpcm", "msadpcm.wav", 22050, 2, {"-c:a", "adpcm_ms"}},
                      SourceCase{"wav_ima_adpcm", "ima.wav", 44100, 2, {"-c:a", "adpcm_ima_wav"}},
                      SourceCase{"wav_gsm", "gsm.wav", 8000, 1, {"-c:a", "libgsm_ms"}},
                      SourceCase{"wav_mulaw", "ulaw.wav", 8000, 1, {"-c:a", "pcm_mulaw"}},
                      SourceCase{"wav_alaw", "alaw.wav", 8000, 1, {"-c:a", "pcm_alaw"}},
                      SourceCase{"ogg", "a.ogg", 44100, 2, {"-c:a", "libvorbis", "-q:a", "4"}},
                      SourceCase{"avi_pcm", "pcm.avi", 44100, 2, {"-c:a", "pcm_s16le"}},
                      SourceCase{"avi_mp3", "mp3.avi", 44100, 2, {"-c:a", "libmp3lame", "-b:a", "128k"}},
                      SourceCase{"wma_v1", "v1.wma", 44100, 2, {"-c:a", "wmav1", "-b:a", "128k"}, true},
                      SourceCase{"wma_v2", "v2.wma", 44100, 2, {"-c:a", "wmav2", "-b:a", "128k"}, true},
                      SourceCase{"wma_v2_mono", "mono.wma", 22050, 1, {"-c:a", "wmav2", "-b:a", "32k"}, true},
                      SourceCase{"wma_upper_case_name", "LOUD.WMA", 44100, 2, {"-c:a", "wmav2", "-b:a", "128k"}, true},
                      SourceCase{"musepack_sv8", "a.mpc", 44100, 2, {}},
                      // The same SV8 file under the MP+ extension: no packaged encoder writes SV7.
                      SourceCase{"musepack_sv8_named_mp_plus", "a.mp+", 44100, 2, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// The word length each decoder gives, which decides whether an output with
// fewer bits is dithered: float for float PCM and the lossy codecs that
// decode to float.
TEST(ReadWordLength, EachSourceNamesTheBitsOfItsDecodedSamples) {
    // No fixture here, so components are registered inside the test.
    test::RegisterAllComponents();
    QTemporaryDir dir;
    // kFloatSampleBits is the value expected from decoders that give float samples, whatever the
    // source's bit depth.
    const struct {
        const char *fileName;
        std::vector<std::string> ffmpegArgs;
        int bits;
    } cases[] = {
        {"u8.wav", {"-c:a", "pcm_u8"}, 8},
        {"s16.wav", {"-c:a", "pcm_s16le"}, 16},
        {"s24.wav", {"-c:a", "pcm_s24le"}, 24},
        {"s32.wav", {"-c:a", "pcm_s32le"}, 32},
        {"f32.wav", {"-c:a", "pcm_f32le"}, kFloatSampleBits},
        {"f64.wav", {"-c:a", "pcm_f64le"}, kFloatSampleBits},
        {"s24.aiff", {"-c:a", "pcm_s24be"}, 24},
        {"s16.flac", {"-c:a", "flac", "-sample_fmt", "s16"}, 16},
        {"s24.flac", {"-c:a", "flac", "-sample_fmt", "s32", "-bits_per_raw_sample", "24"}, 24},
        {"msadpcm.wav", {"-c:a", "adpcm_ms"}, 16},
        {"a.mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}, kFloatSampleBits},
        // FFmpeg's first MP2 decoder is its fixed-point one.
        {"a.mp2", {"-c:a", "mp2", "-b:a", "192k"}, 16},
        {"a.ogg", {"-c:a", "libvorbis"}, kFloatSampleBits},
        {"a.opus", {"-c:a", "libopus"}, kFloatSampleBits},
        {"a.m4a", {"-c:a", "aac"}, kFloatSampleBits},
        {"a.wma", {"-c:a", "wmav2", "-b:a", "128k"}, kFloatSampleBits},
    };
    // Every case is made at 48000 Hz in stereo, half a second long; only the codec changes.
    for (const auto &c : cases) {
        const std::string path = dir.path().toStdString() + "/" + c.fileName;
        MakeTone(path, 0.5, 48000, 2, c.ffmpegArgs);
        // Scoped to one iteration, so each file is closed by the destructor before the next is
        // made.
        OpenSource reader(path);
        EXPECT_EQ(reader.sampleBits(), c.bits) << c.fileName;
    }
}

// The other audio types report exactly the frames they hold: Opus without its
// pre-skip, AAC in MP4 without the encoder's priming and end padding, as an
// independent decoder counts them; the duration follows from that length.
class ReadOtherSourceTypes : public ::testing::TestWithParam<test::SourceFormat> {
protected:
    // The suite's formats come from test::OtherSourceFormats.
    static void SetUpTestSuite() { test::RegisterAllComponents(); }
    QTemporaryDir dir;
};

TEST_P(ReadOtherSourceTypes, ReportsTheExactLengthAndDecodesIt) {
    const test::SourceFormat &f = GetParam();
    const std::string path = dir.filePath(f.fileName).toStdString();
    test::MakeSource(f, path, false);
    // Rounded, not truncated: a product such as 1.5 * 44100 can come out just below the whole
    // number of frames.
    const auto frames = static_cast<std::int64_t>(std::llround(f.seconds * f.rate));
    // If the file itself does not hold the table's frame count, the reader checks below would be
    // meaningless, so the test stops here.
    ASSERT_EQ(test::IndependentLengthFrames(f, path), frames) << "the fixture holds what the table says";

    OpenSource reader(path);
    EXPECT_FALSE(reader.readByWmaFile());
    EXPECT_EQ(reader.channels(), f.channels);
    EXPECT_EQ(reader.rate(), f.rate);
    EXPECT_EQ(reader.length(), frames);
    // Integer division drops the fraction, e.g. 66150 frames at 44100 Hz give exactly 1500 ms.
    EXPECT_EQ(reader.durationMs(), frames * 1000 / f.rate);
    EXPECT_EQ(reader.readAllFrames(), frames);

    // Exactly 1000 frames must remain after a seek to 1000 frames before the end.
    reader.seek(frames - 1000);
    EXPECT_EQ(reader.readAllFrames(), 1000) << "a seek near the end reads up to the same end";
}

INSTANTIATE_TEST_SUITE_P(SourceTypes, ReadOtherSourceTypes, ::testing::ValuesIn(test::OtherSourceFormats()),
                         [](const auto &info) { return std::string(info.param.name); });

// A seek must land on the very samples an independent decoder gives at that
// place, from the first one on: codecs whose frames overlap or borrow bits
// from earlier frames are decoded from a little before the target.
struct SeekCase {
    const char *name;
    const char *fileName;
    int rate;
    int channels;
    std::vector<std::string> codec;
};

void PrintTo(const SeekCase &c, std::ostream *out) { *out << c.name; }

class SeekLandsOnTheDecodedSamples : public ::testing::TestWithParam<SeekCase> {
protected:
    // Registers before every test, not once for the suite.
    void SetUp() override { test::RegisterAllComponents(); }
    QTemporaryDir dir;
};

TEST_P(SeekLandsOnTheDecodedSamples, TheFirstBlockAfterASeekIsRight) {
    const SeekCase &c = GetParam();
    const std::string path = dir.filePath(c.fileName).toStdString();
    // A rising chirp: every place in the file sounds different.
    test::makeAudio(path, "aevalsrc=0.5*sin(2*PI*(300+400*t)*t):d=3:s=" + std::to_string(c.rate), c.channels, c.codec);
    // Interleaved samples from the independent decoder: frame f, channel ch is at index f *
    // channels + ch.
    const std::vector<float> reference = test::decodedSamples(path);
    ASSERT_FALSE(reference.empty());

    OpenSource reader(path);
    ASSERT_EQ(reader.channels(), c.channels);
    // A fifth of a second, e.g. 8820 frames at 44100 Hz.
    const std::int64_t blockFrames = c.rate / 5;
    // The first seek comes before anything is decoded; one lands within the
    // encoder delay's reach of the start.
    for (const double seconds : {1.3, 0.01, 0.5, 2.0}) {
        // For 1.3 s at 44100 Hz the target is 57330 + 17 = 57347.
        const auto target = static_cast<std::int64_t>(seconds * c.rate) + 17;
        reader.seek(target);
        const SampleBlock block = reader.read(blockFrames * c.channels);
        // The block must be full; the latest seek, 2.0 s plus 0.2 s of block, still ends inside
        // the three-second file.
        ASSERT_EQ(block.elementCount(), static_cast<std::size_t>(blockFrames * c.channels)) << seconds;
        float worst = 0;
        std::size_t worstAt = 0;
        for (std::size_t i = 0; i < block.elementCount(); ++i) {
            // The reference index of the block's i-th sample, counted from the target frame.
            const std::size_t at = static_cast<std::size_t>(target * c.channels) + i;
            ASSERT_LT(at, reference.size());
            const float difference = std::fabs(block.samples[i] - reference[at]);
            // Keeps the largest difference and the frame it falls in, for the failure message.
            if (difference > worst) worst = difference, worstAt = i / c.channels;
        }
        // Every sample of the block must match the reference to within 0.001.
        EXPECT_LT(worst, 1e-3f) << "after a seek to " << seconds << " s, frame " << worstAt << " of the first block";
    }
    reader.close();
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, SeekLandsOnTheDecodedSamples,
    ::testing::Values(SeekCase{"mp3_128k", "a.mp3", 44100, 2, {"-c:a", "libmp3lame", "-b:a", "128k"}},
                      SeekCase{"mp3_32k_low_bitrate", "low.mp3", 44100, 2, {"-c:a", "libmp3lame", "-b:a", "32k"}},
                      SeekCase{"mp3_mono_22k", "m.mp3", 22050, 1, {"-c:a", "libmp3lame", "-b:a", "32k"}},
                      // VBR frames can be small and take much of their data from earlier ones.
                      SeekCase{"mp3_vbr_mono_22k", "vm.mp3", 22050, 1, {"-c:a", "libmp3lame", "-q:a", "5"}},
                      SeekCase{"mp3_vbr", "v.mp3", 44100, 2, {"-c:a", "libmp3lame", "-q:a", "5"}},
                      SeekCase{"mp3_8k_stereo_22k", "s8.mp3", 22050, 2, {"-c:a", "libmp3lame", "-b:a", "8k"}},
                      SeekCase{"mp2", "a.mp2", 48000, 2, {"-c:a", "mp2", "-b:a", "192k"}},
                      SeekCase{"wav", "a.wav", 44100, 2, {"-c:a", "pcm_s16le"}},
                      SeekCase{"flac", "a.flac", 44100, 2, {"-c:a", "flac"}},
                      SeekCase{"ogg_flac", "a.oga", 44100, 1, {"-c:a", "flac"}},
                      SeekCase{"ogg_flac_stereo_48k", "s.oga", 48000, 2, {"-c:a", "flac"}},
                      // Vorbis packets of long and short blocks; the first one after a seek sounds nothing.
                      SeekCase{"ogg_vorbis", "a.ogg", 44100, 2, {"-c:a", "libvorbis", "-q:a", "5"}},
                      SeekCase{"ogg_vorbis_mono_22k", "m.ogg", 22050, 1, {"-c:a", "libvorbis", "-q:a", "0"}},
                      SeekCase{"ogg_vorbis_48k_high", "h.ogg", 48000, 2, {"-c:a", "libvorbis", "-q:a", "9"}},
                      SeekCase{"opus", "a.opus", 48000, 2, {"-c:a", "libopus", "-b:a", "96k"}},
                      SeekCase{"opus_mono_low", "m.opus", 48000, 1, {"-c:a", "libopus", "-b:a", "16k"}},
                      SeekCase{"opus_in_ogg", "o.ogg", 48000, 2, {"-c:a", "libopus", "-b:a", "64k"}},
                      SeekCase{"m4a_aac", "a.m4a", 44100, 2, {"-c:a", "aac", "-b:a", "128k"}},
                      SeekCase{"wavpack", "a.wv", 44100, 2, {"-c:a", "wavpack"}}),
    [](const ::testing::TestParamInfo<SeekCase> &info) { return std::string(info.param.name); });

// The clip has an MJPEG video stream next to a 2 s mono 22050 Hz audio stream; the reader must
// report the audio and decode about 44100 frames, within 5% (2205).
TEST(ReadAviWithVideo, PicksTheAudioStream) {
    test::RegisterAllComponents();
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/clip.avi";
    ASSERT_EQ(
        test::RunProgram("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=2",
                                    "-f", "lavfi", "-i", "sine=frequency=300:duration=2:sample_rate=22050", "-c:v",
                                    "mjpeg", "-c:a", "pcm_s16le", "-ac", "1", path}),
        0);
    OpenSource reader(path);
    EXPECT_EQ(reader.channels(), 1);
    EXPECT_EQ(reader.rate(), 22050);
    EXPECT_NEAR(static_cast<double>(reader.readAllFrames()), 44100.0, 2205.0);
}

TEST(ReadNames, SpecialCharactersInPathsWork) {
    test::RegisterAllComponents();
    QTemporaryDir dir;
    // Spaces, quotes, a hash, a percent sign, a colon, non-Latin letters and a leading dash, each
    // used as a file name.
    const char *names[] = {"with space.mp3", "quote'and\"double.mp3",      "hash#1.mp3",       "percent%20d.mp3",
                           "colon:name.mp3", "Ünïcödé кириллица 漢字.mp3", "-leading-dash.mp3"};
    const std::string source = dir.path().toStdString() + "/plain.mp3";
    // A single encoded file is copied under each name, so only the name differs.
    MakeTone(source, 1.0, 44100, 2, {"-c:a", "libmp3lame"});
    for (const char *name : names) {
        const std::string path = dir.path().toStdString() + "/" + name;
        std::filesystem::copy_file(source, path);
        OpenSource reader(path);
        EXPECT_EQ(reader.rate(), 44100) << name;
        // A one-second tone at 44100 Hz, so more than 40000 frames means nearly all of it decoded.
        EXPECT_GT(reader.readAllFrames(), 40000) << name;
    }
}

TEST(ReadCorruption, DamagedFilesDecodeWhatTheyCanOrFailCleanly) {
    test::RegisterAllComponents();
    QTemporaryDir dir;
    const std::string good = dir.path().toStdString() + "/good.mp3";
    MakeTone(good, 3.0, 44100, 2, {"-c:a", "libmp3lame"});
    const std::string bytes = test::ReadBytes(good);

    auto write = [&](const std::string &name, const std::string &content) {
        const std::string path = dir.path().toStdString() + "/" + name;
        // The stream is a temporary, closed at the end of the statement, before the path is
        // returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    };
    std::string flipped = bytes;
    // XORs every 97th byte from byte 700 on, damaging audio frames and leaving the leading bytes
    // intact.
    for (std::size_t i = 700; i < flipped.size(); i += 97) flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);

    // Three damaged copies: the first half, the first tenth, and the full file with flipped bytes.
    for (const std::string &path :
         {write("half.mp3", bytes.substr(0, bytes.size() / 2)), write("tenth.mp3", bytes.substr(0, bytes.size() / 10)),
          write("flipped.mp3", flipped)}) {
        // Either outcome passes: a reader that opens must stay within 3 s plus 4096 frames, and
        // one that fails must give a reason.
        try {
            OpenSource reader(path);
            const std::int64_t frames = reader.readAllFrames();
            EXPECT_LE(frames, 3 * 44100 + 4096) << path;
        } catch (const ComponentError &e) {
            EXPECT_FALSE(e.reason().empty()) << path;
        }
    }
}

TEST(ReadFailures, BadInputRaisesComponentErrorWithAReason) {
    test::RegisterAllComponents();
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    // A directory named like an mp3 file.
    std::filesystem::create_directory(base + "/folder.mp3");
    std::ofstream(base + "/empty.mp3").close();
    std::ofstream(base + "/text.mp3") << "This is not audio at all, just a few words of text.\n";
    std::ofstream(base + "/text.wma") << "Neither is this.\n";
    std::ofstream(base + "/zeros.wav", std::ios::binary) << std::string(4096, '\0');

    // missing.mp3 is never created, so the list also covers a path that does not exist.
    for (const std::string name : {"missing.mp3", "folder.mp3", "empty.mp3", "text.mp3", "text.wma", "zeros.wav"}) {
        SCOPED_TRACE(name);
        const std::string path = base + "/" + name;
        try {
            OpenSource reader(path);
            ADD_FAILURE() << "opened a file that holds no audio";
        } catch (const ComponentError &e) {
            // A failing result is a negative value.
            EXPECT_LT(e.result(), 0);
            EXPECT_FALSE(e.reason().empty());
        }
    }
}

TEST(ReadFailures, UnreadableFileRaises) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/locked.mp3";
    MakeTone(path, 1.0, 44100, 2, {"-c:a", "libmp3lame"});
    // The file is left with no permissions at all; a non-empty string from
    // runWithPermissionsApplied is taken as the reason to skip the test.
    std::filesystem::permissions(path, std::filesystem::perms::none);
    const std::string skipped =
        test::runWithPermissionsApplied([&] { EXPECT_THROW(OpenSource reader(path), ComponentError); });
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

TEST(ReadState, CallsWithoutAnOpenFileRaise) {
    test::RegisterAllComponents();
    auto file = CreateInstance<AudioFile2>(clsid::AudioFile2);
    // A new AudioFile2 that was never opened must throw for a query and for a read.
    EXPECT_THROW(file->GetChannels(), ComponentError);
    EXPECT_THROW(file->ReadBlock(100), ComponentError);
    file->Close();  // closing twice, or with nothing open, is harmless
    file->Close();
}

}  // namespace
}  // namespace sonvera
