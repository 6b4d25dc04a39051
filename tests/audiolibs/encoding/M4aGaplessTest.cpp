// Gapless M4A: besides the edit list, every M4A output states the encoder's
// priming, its padding and the audio's length in the iTunes item
// "iTunSMPB", for players that read them there. The item holds the edit
// list's numbers and the source's length, outlasts later tag saves, and is
// no tag of the user's.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <numbers>
#include <sstream>
#include <string_view>
#include <vector>

#include "EncodingSupport.h"
#include "RecordParameters.h"
#include "TestSupport.h"
#include "components/ComponentRegistry.h"
#include "components/DuvuvAraruruzeze2.h"

namespace sonvera::test {
namespace {

// A box of an MP4 file: where its content begins and where it ends.
struct Box {
    std::size_t begin = 0, end = 0;
    bool found() const { return end > 0; }
};

std::uint64_t BigEndian(const std::string &data, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | static_cast<unsigned char>(data.at(at + i));
    return value;
}

// The children of a box that have the type.
std::vector<Box> Children(const std::string &data, Box parent, std::string_view type) {
    std::vector<Box> found;
    for (std::size_t at = parent.begin; at + 8 <= parent.end;) {
        std::uint64_t size = BigEndian(data, at, 4);
        std::size_t header = 8;
        if (size == 1) {
            size = BigEndian(data, at + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = parent.end - at;
        }
        if (size < header || at + size > parent.end) break;
        if (std::string_view(data).substr(at + 4, 4) == type) {
            Box box{at + header, at + size};
            // meta is a full box: its children follow its version and flags.
            if (type == "meta") box.begin += 4;
            found.push_back(box);
        }
        at += size;
    }
    return found;
}

Box Find(const std::string &data, std::initializer_list<std::string_view> path) {
    Box box{0, data.size()};
    for (const std::string_view type : path) {
        const std::vector<Box> children = Children(data, box, type);
        if (children.empty()) return {};
        box = children.front();
    }
    return box;
}

// The text of the freeform item with the name, read from the file's bytes.
std::string FreeformText(const std::string &data, std::string_view name) {
    const Box ilst = Find(data, {"moov", "udta", "meta", "ilst"});
    if (!ilst.found()) return {};
    for (const Box item : Children(data, ilst, "----")) {
        const std::vector<Box> names = Children(data, item, "name");
        const std::vector<Box> values = Children(data, item, "data");
        if (names.empty() || values.empty()) continue;
        // name: version and flags, then the text; data: its type and locale, then the value.
        const Box n = names.front(), v = values.front();
        if (std::string_view(data).substr(n.begin + 4, n.end - n.begin - 4) == name)
            return data.substr(v.begin + 8, v.end - v.begin - 8);
    }
    return {};
}

// The numbers of the item, checked against its layout: a space, then twelve
// fields in hexadecimal, of 8 digits but the fourth, of 16.
struct GaplessItem {
    bool wellFormed = false;
    long long priming = -1, padding = -1, length = -1;
};

GaplessItem ParseItem(const std::string &text) {
    GaplessItem item;
    if (text.size() < 2 || text[0] != ' ') return item;
    std::istringstream fields(text.substr(1));
    std::vector<std::string> parts;
    for (std::string part; fields >> part;) parts.push_back(part);
    if (parts.size() != 12) return item;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].size() != (i == 3 ? 16u : 8u)) return item;
        if (parts[i].find_first_not_of("0123456789ABCDEF") != std::string::npos) return item;
    }
    item.wellFormed = true;
    item.priming = std::stoll(parts[1], nullptr, 16);
    item.padding = std::stoll(parts[2], nullptr, 16);
    item.length = std::stoll(parts[3], nullptr, 16);
    return item;
}

// What the file's index says of its only track.
struct TrackIndex {
    long long movieScale = 0, mediaScale = 0;
    int edits = 0;
    long long segmentDuration = -1, mediaTime = -1;  // of the first edit
    long long packets = 0;
};

// The time scale of a movie or media header; both put it after two dates.
long long ScaleOf(const std::string &data, Box header) {
    const bool wide = data.at(header.begin) == 1;
    return static_cast<long long>(BigEndian(data, header.begin + (wide ? 20 : 12), 4));
}

TrackIndex ReadIndex(const std::string &data) {
    TrackIndex index;
    const Box mvhd = Find(data, {"moov", "mvhd"});
    const Box mdhd = Find(data, {"moov", "trak", "mdia", "mdhd"});
    const Box elst = Find(data, {"moov", "trak", "edts", "elst"});
    const Box stsz = Find(data, {"moov", "trak", "mdia", "minf", "stbl", "stsz"});
    if (!mvhd.found() || !mdhd.found() || !elst.found() || !stsz.found()) return index;
    index.movieScale = ScaleOf(data, mvhd);
    index.mediaScale = ScaleOf(data, mdhd);
    const bool wide = data.at(elst.begin) == 1;
    index.edits = static_cast<int>(BigEndian(data, elst.begin + 4, 4));
    if (index.edits > 0) {
        const int bytes = wide ? 8 : 4;
        index.segmentDuration = static_cast<long long>(BigEndian(data, elst.begin + 8, bytes));
        index.mediaTime = static_cast<long long>(BigEndian(data, elst.begin + 8 + bytes, bytes));
    }
    index.packets = static_cast<long long>(BigEndian(data, stsz.begin + 8, 4));
    return index;
}

float ToneSample(long long frame, int rate, int channel) {
    const double hz = channel == 0 ? kToneHz : 1250.0;
    return static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(frame) / rate));
}

// Writes the frames [first, first + count) of one long tone, a 440 Hz sine on
// the first channel and 1250 Hz on the second, as one output.
void EncodeToneFrames(const std::string &path, int rate, int channels, long long first, long long count) {
    auto writer = MakeWriter();
    SetM4a(*writer.get(), rate, channels, 128, -1);
    WriteSource(*writer.get(), path, outputcode::M4a, channels, rate, count,
                [&](long long frame, int channel) { return ToneSample(first + frame, rate, channel); });
}

// The item of the file, checked against its index, its sample table and the
// length of its source, and against what ffprobe reads of it.
void ExpectGaplessItem(const std::string &path, int rate, long long sourceFrames) {
    const std::string data = ReadBytes(path);
    const std::string text = FreeformText(data, "iTunSMPB");
    ASSERT_FALSE(text.empty()) << "no iTunSMPB item";
    const GaplessItem item = ParseItem(text);
    ASSERT_TRUE(item.wellFormed) << "\"" << text << "\"";
    const TrackIndex index = ReadIndex(data);
    ASSERT_EQ(index.edits, 1);
    ASSERT_GT(index.movieScale, 0);
    ASSERT_EQ(index.mediaScale, rate);

    EXPECT_EQ(item.length, sourceFrames) << "the source's length";
    EXPECT_EQ(item.priming, index.mediaTime) << "the edit's start";
    EXPECT_EQ(item.length * index.movieScale, index.segmentDuration * rate) << "the edit's duration";
    EXPECT_EQ(item.priming + item.length + item.padding, index.packets * 1024) << "the encoded frames";
    EXPECT_GE(item.padding, 0);
    EXPECT_LT(item.padding, 2048);

    const ProbeResult probe = Probe(path);
    ASSERT_TRUE(probe.ok);
    const auto seen = probe.tags.find("itunsmpb");
    ASSERT_NE(seen, probe.tags.end()) << "ffprobe reads no iTunSMPB";
    EXPECT_EQ(seen->second, text);
}

struct GaplessCase {
    const char *name;
    int rate, channels;
    long long frames;
};

std::ostream &operator<<(std::ostream &out, const GaplessCase &c) { return out << c.name; }

class M4aGaplessItem : public ::testing::TestWithParam<GaplessCase> {};

TEST_P(M4aGaplessItem, StatesTheEditListsNumbersAndTheSourcesLengthAlsoAfterTagSaves) {
    const GaplessCase &c = GetParam();
    QTemporaryDir dir;
    const std::string path = dir.filePath("out.m4a").toStdString();
    EncodeToneFrames(path, c.rate, c.channels, 0, c.frames);
    {
        SCOPED_TRACE("as written");
        ExpectGaplessItem(path, c.rate, c.frames);
    }
    const std::string written = FreeformText(ReadBytes(path), "iTunSMPB");

    // A small save fits into the room the file has; a long comment moves the audio.
    SaveSampleTags(path);
    {
        SCOPED_TRACE("after a tag save");
        ExpectGaplessItem(path, c.rate, c.frames);
    }
    auto tags = CreateInstance<DuvuvAraruruzeze2>(clsid::DuvuvAraruruzeze2);
    tags->Open(path);
    tags->SetComments(std::string(3000, 'c'));
    tags->SaveTo(path);
    {
        SCOPED_TRACE("after a save that grew the tags");
        ExpectGaplessItem(path, c.rate, c.frames);
    }
    EXPECT_EQ(FreeformText(ReadBytes(path), "iTunSMPB"), written);

    // The user's tags are those saved, without the item.
    tags->Open(path);
    EXPECT_EQ(tags->Title(), "Tïtle");
    EXPECT_EQ(tags->Comments(), std::string(3000, 'c'));
    tags->SetComments("");
    tags->SaveTo(path);
    tags->Open(path);
    EXPECT_EQ(tags->Comments(), "");
    EXPECT_EQ(FreeformText(ReadBytes(path), "iTunSMPB"), written) << "clearing the comment keeps the item";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lengths, M4aGaplessItem, ::testing::Values(
    GaplessCase{"WholeFrames44kStereo", 44100, 2, 43 * 1024},
    GaplessCase{"OddLength44kMono",     44100, 1, 44101},
    GaplessCase{"OddLength48kStereo",   48000, 2, 48000 + 333},
    GaplessCase{"WholeFrames48kMono",   48000, 1, 47 * 1024},
    GaplessCase{"UnderAFrame48kStereo", 48000, 2, 700}));
// clang-format on

// Every sample a decoder that ignores the edit list gives, after the priming
// it takes from the item: interleaved floats.
std::vector<float> DecodedByTheItem(const std::string &path) {
    std::string raw;
    if (RunProgram("ffmpeg", {"-v", "error", "-ignore_editlist", "1", "-i", path, "-map", "a:0", "-f", "f32le", "-"},
                   &raw) != 0)
        return {};
    std::vector<float> samples(raw.size() / sizeof(float));
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    return samples;
}

constexpr long long kWindow = 1024;

// How many frames late the decoded tone is against the source's over the
// window from the frame, within half a period of the 1250 Hz tone. A coder
// at 128 kbps is no exact copy, but one frame away it is clearly worse.
int BestShift(const std::vector<float> &decoded, long long from, int rate, int channels) {
    int best = 0;
    double bestSquares = -1;
    for (int shift = -16; shift <= 16; ++shift) {
        double squares = 0;
        for (long long frame = from; frame < from + kWindow; ++frame)
            for (int c = 0; c < channels; ++c) {
                const double error =
                    decoded[static_cast<std::size_t>(frame * channels + c)] - ToneSample(frame - shift, rate, c);
                squares += error * error;
            }
        if (bestSquares < 0 || squares < bestSquares) bestSquares = squares, best = shift;
    }
    return best;
}

// A continuous tone cut into three sources of odd lengths, each converted:
// their lengths add up to the tone's, and a player that plays each part by
// its item (priming skipped, padding left out) gives the tone back without a
// gap or an overlap at the joins.
TEST(M4aGapless, PartsOfOneToneJoinWithoutAGap) {
    constexpr int kRate = 44100, kChannels = 2;
    const long long parts[] = {30011, 45013, 13693};
    long long total = 0;
    for (const long long frames : parts) total += frames;
    QTemporaryDir dir;
    std::vector<float> joined;
    long long lengths = 0;
    long long first = 0;
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        const std::string path = dir.filePath(QString("part%1.m4a").arg(i)).toStdString();
        EncodeToneFrames(path, kRate, kChannels, first, parts[i]);
        first += parts[i];
        const GaplessItem item = ParseItem(FreeformText(ReadBytes(path), "iTunSMPB"));
        ASSERT_TRUE(item.wellFormed) << "part " << i;
        lengths += item.length;
        const std::vector<float> decoded = DecodedByTheItem(path);
        ASSERT_GE(static_cast<long long>(decoded.size()), item.length * kChannels) << "part " << i;
        joined.insert(joined.end(), decoded.begin(), decoded.begin() + item.length * kChannels);
    }
    EXPECT_EQ(lengths, total);
    ASSERT_EQ(static_cast<long long>(joined.size()), total * kChannels);

    // Where each part starts, the decoded tone lines up with the source's: a
    // priming left in, or a gap or an overlap before the part, moves it.
    long long start = 0;
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        EXPECT_EQ(BestShift(joined, start, kRate, kChannels), 0) << "at the start of part " << i;
        start += parts[i];
    }
}

}  // namespace
}  // namespace sonvera::test
