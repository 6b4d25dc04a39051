/*
 * Tests that tag fields beyond the job's own travel from a FLAC source into every output format.
 * MakeFlac writes sources whose Vorbis comments come from KEY=VALUE lines. The parameterised test
 * converts them and reads the outputs with mutagen: KeysOf picks the key family, and kArrivals
 * lists, for each family, the key and values each source field must arrive at. Travels describes
 * which source fields end up among a job's carried fields after adding, and the last tests change
 * those fields on the job before converting.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ConversionFixture.h"
#include "MutagenTags.h"
#include "components/OutputFormats.h"

namespace sonvera {

// Lets a failing parameter print as the format's option text.
inline void PrintTo(OutputFormat format, std::ostream *os) { *os << InfoOf(format).option; }

namespace {

// How an independent reader names what a format's tags hold.
enum class Keys { Id3, Vorbis, Mp4, Asf, Ape };

// Every format not named here, which among the instantiated ones means WAV, AIFF, MP2 and MP3, is
// checked through ID3 keys.
Keys KeysOf(OutputFormat format) {
    switch (format) {
    case OutputFormat::Ogg:
    case OutputFormat::Flac:
    case OutputFormat::Opus: return Keys::Vorbis;
    case OutputFormat::M4a: return Keys::Mp4;
    case OutputFormat::Wma: return Keys::Asf;
    case OutputFormat::WavPack: return Keys::Ape;
    default: return Keys::Id3;  // MP3, MP2, and the ID3 chunk of WAV and AIFF
    }
}

// The source's fields beside the seven, as a ripper leaves them in a FLAC file.
const std::vector<std::string> kSourceFields = {
    "TITLE=Song",
    "ARTIST=Artist",
    "ALBUM=Album",
    "DATE=2001",
    "TRACKNUMBER=5",
    "ALBUMARTIST=Album Artist",
    "COMPOSER=Composer One",
    "COMPOSER=Composer Two",
    "CONDUCTOR=Conductor",
    "DISCNUMBER=2",
    "DISCTOTAL=3",
    "TRACKTOTAL=12",
    "LYRICS=Line one\nLine two",
    "ISRC=GBAYE0000001",
    "BPM=128",
    "COPYRIGHT=2001 Label Co",
    "LABEL=Label Co",
    "MUSICBRAINZ_ALBUMID=11111111-1111-1111-1111-111111111111",
    "MUSICBRAINZ_ARTISTID=22222222-2222-2222-2222-222222222222",
    "MUSICBRAINZ_TRACKID=33333333-3333-3333-3333-333333333333",
    "MUSICBRAINZ_RELEASEGROUPID=44444444-4444-4444-4444-444444444444",
    "REPLAYGAIN_TRACK_GAIN=-6.50 dB",
    "REPLAYGAIN_TRACK_PEAK=0.988000",
    "REPLAYGAIN_ALBUM_GAIN=-7.25 dB",
    "REPLAYGAIN_ALBUM_PEAK=0.999000",
    "ENCODER=Lavf59.27.100",
};

// The seven are the job's own fields; the encoder named the source's maker, not the output's.
bool Travels(const std::string &key) {
    // These keys stay out of the carried fields: title, artist, album, date and track number fill
    // the job's own tags, and ENCODER is dropped. Every other key, DISCTOTAL and TRACKTOTAL
    // included, is carried.
    for (const char *own : {"TITLE", "ARTIST", "ALBUM", "DATE", "TRACKNUMBER", "ENCODER"})
        if (key == own) return false;
    return true;
}

// One expected arrival: the key family it applies to, the source field, the output key and its
// values in order. The table shows where fields merge: ID3's TRCK "5/12" and MP4's trkn join
// TRACKNUMBER with TRACKTOTAL, TPOS "2/3" joins DISCNUMBER with DISCTOTAL, while Vorbis keeps each
// apart, and the MusicBrainz track id goes to ID3's UFID frame.
struct Arrival {
    Keys keys;
    const char *field;  // the source's field
    const char *key;    // where the output holds it
    std::vector<std::string> values;
};

// Where each field arrives, in the tags that can hold it. ReplayGain values
// go to MP4's freeform atoms and ASF attributes of their own names, which
// TagLib does not map; ASF has no place for a track total.
// clang-format off
const Arrival kArrivals[] = {
    {Keys::Id3, "ALBUMARTIST", "TPE2", {"Album Artist"}},
    {Keys::Id3, "COMPOSER", "TCOM", {"Composer One", "Composer Two"}},
    {Keys::Id3, "CONDUCTOR", "TPE3", {"Conductor"}},
    {Keys::Id3, "DISCNUMBER", "TPOS", {"2/3"}},
    {Keys::Id3, "TRACKTOTAL", "TRCK", {"5/12"}},
    {Keys::Id3, "LYRICS", "USLT:LYRICS:XXX", {"Line one\nLine two"}},
    {Keys::Id3, "ISRC", "TSRC", {"GBAYE0000001"}},
    {Keys::Id3, "BPM", "TBPM", {"128"}},
    {Keys::Id3, "COPYRIGHT", "TCOP", {"2001 Label Co"}},
    {Keys::Id3, "LABEL", "TPUB", {"Label Co"}},
    {Keys::Id3, "MUSICBRAINZ_ALBUMID", "TXXX:MUSICBRAINZ ALBUM ID", {"11111111-1111-1111-1111-111111111111"}},
    {Keys::Id3, "MUSICBRAINZ_ARTISTID", "TXXX:MUSICBRAINZ ARTIST ID", {"22222222-2222-2222-2222-222222222222"}},
    {Keys::Id3, "MUSICBRAINZ_TRACKID", "UFID:http://musicbrainz.org", {"33333333-3333-3333-3333-333333333333"}},
    {Keys::Id3, "MUSICBRAINZ_RELEASEGROUPID", "TXXX:MUSICBRAINZ RELEASE GROUP ID", {"44444444-4444-4444-4444-444444444444"}},
    {Keys::Id3, "REPLAYGAIN_TRACK_GAIN", "TXXX:REPLAYGAIN_TRACK_GAIN", {"-6.50 dB"}},
    {Keys::Id3, "REPLAYGAIN_TRACK_PEAK", "TXXX:REPLAYGAIN_TRACK_PEAK", {"0.988000"}},
    {Keys::Id3, "REPLAYGAIN_ALBUM_GAIN", "TXXX:REPLAYGAIN_ALBUM_GAIN", {"-7.25 dB"}},
    {Keys::Id3, "REPLAYGAIN_ALBUM_PEAK", "TXXX:REPLAYGAIN_ALBUM_PEAK", {"0.999000"}},

    {Keys::Vorbis, "ALBUMARTIST", "ALBUMARTIST", {"Album Artist"}},
    {Keys::Vorbis, "COMPOSER", "COMPOSER", {"Composer One", "Composer Two"}},
    {Keys::Vorbis, "CONDUCTOR", "CONDUCTOR", {"Conductor"}},
    {Keys::Vorbis, "DISCNUMBER", "DISCNUMBER", {"2"}},
    {Keys::Vorbis, "DISCTOTAL", "DISCTOTAL", {"3"}},
    {Keys::Vorbis, "TRACKTOTAL", "TRACKTOTAL", {"12"}},
    {Keys::Vorbis, "LYRICS", "LYRICS", {"Line one\nLine two"}},
    {Keys::Vorbis, "ISRC", "ISRC", {"GBAYE0000001"}},
    {Keys::Vorbis, "BPM", "BPM", {"128"}},
    {Keys::Vorbis, "COPYRIGHT", "COPYRIGHT", {"2001 Label Co"}},
    {Keys::Vorbis, "LABEL", "LABEL", {"Label Co"}},
    {Keys::Vorbis, "MUSICBRAINZ_ALBUMID", "MUSICBRAINZ_ALBUMID", {"11111111-1111-1111-1111-111111111111"}},
    {Keys::Vorbis, "MUSICBRAINZ_ARTISTID", "MUSICBRAINZ_ARTISTID", {"22222222-2222-2222-2222-222222222222"}},
    {Keys::Vorbis, "MUSICBRAINZ_TRACKID", "MUSICBRAINZ_TRACKID", {"33333333-3333-3333-3333-333333333333"}},
    {Keys::Vorbis, "MUSICBRAINZ_RELEASEGROUPID", "MUSICBRAINZ_RELEASEGROUPID", {"44444444-4444-4444-4444-444444444444"}},
    {Keys::Vorbis, "REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_TRACK_GAIN", {"-6.50 dB"}},
    {Keys::Vorbis, "REPLAYGAIN_TRACK_PEAK", "REPLAYGAIN_TRACK_PEAK", {"0.988000"}},
    {Keys::Vorbis, "REPLAYGAIN_ALBUM_GAIN", "REPLAYGAIN_ALBUM_GAIN", {"-7.25 dB"}},
    {Keys::Vorbis, "REPLAYGAIN_ALBUM_PEAK", "REPLAYGAIN_ALBUM_PEAK", {"0.999000"}},

    {Keys::Mp4, "ALBUMARTIST", "aART", {"Album Artist"}},
    {Keys::Mp4, "COMPOSER", "\xC2\xA9wrt", {"Composer One", "Composer Two"}},
    {Keys::Mp4, "CONDUCTOR", "----:com.apple.iTunes:CONDUCTOR", {"Conductor"}},
    {Keys::Mp4, "DISCNUMBER", "disk", {"2/3"}},
    {Keys::Mp4, "TRACKTOTAL", "trkn", {"5/12"}},
    {Keys::Mp4, "LYRICS", "\xC2\xA9lyr", {"Line one\nLine two"}},
    {Keys::Mp4, "ISRC", "----:com.apple.iTunes:ISRC", {"GBAYE0000001"}},
    {Keys::Mp4, "BPM", "tmpo", {"128"}},
    {Keys::Mp4, "COPYRIGHT", "cprt", {"2001 Label Co"}},
    {Keys::Mp4, "LABEL", "----:com.apple.iTunes:LABEL", {"Label Co"}},
    {Keys::Mp4, "MUSICBRAINZ_ALBUMID", "----:com.apple.iTunes:MusicBrainz Album Id", {"11111111-1111-1111-1111-111111111111"}},
    {Keys::Mp4, "MUSICBRAINZ_ARTISTID", "----:com.apple.iTunes:MusicBrainz Artist Id", {"22222222-2222-2222-2222-222222222222"}},
    {Keys::Mp4, "MUSICBRAINZ_TRACKID", "----:com.apple.iTunes:MusicBrainz Track Id", {"33333333-3333-3333-3333-333333333333"}},
    {Keys::Mp4, "MUSICBRAINZ_RELEASEGROUPID", "----:com.apple.iTunes:MusicBrainz Release Group Id", {"44444444-4444-4444-4444-444444444444"}},
    {Keys::Mp4, "REPLAYGAIN_TRACK_GAIN", "----:com.apple.iTunes:REPLAYGAIN_TRACK_GAIN", {"-6.50 dB"}},
    {Keys::Mp4, "REPLAYGAIN_TRACK_PEAK", "----:com.apple.iTunes:REPLAYGAIN_TRACK_PEAK", {"0.988000"}},
    {Keys::Mp4, "REPLAYGAIN_ALBUM_GAIN", "----:com.apple.iTunes:REPLAYGAIN_ALBUM_GAIN", {"-7.25 dB"}},
    {Keys::Mp4, "REPLAYGAIN_ALBUM_PEAK", "----:com.apple.iTunes:REPLAYGAIN_ALBUM_PEAK", {"0.999000"}},

    {Keys::Asf, "ALBUMARTIST", "WM/AlbumArtist", {"Album Artist"}},
    {Keys::Asf, "COMPOSER", "WM/Composer", {"Composer One", "Composer Two"}},
    {Keys::Asf, "CONDUCTOR", "WM/Conductor", {"Conductor"}},
    {Keys::Asf, "DISCNUMBER", "WM/PartOfSet", {"2/3"}},
    {Keys::Asf, "LYRICS", "WM/Lyrics", {"Line one\nLine two"}},
    {Keys::Asf, "ISRC", "WM/ISRC", {"GBAYE0000001"}},
    {Keys::Asf, "BPM", "WM/BeatsPerMinute", {"128"}},
    {Keys::Asf, "COPYRIGHT", "Copyright", {"2001 Label Co"}},
    {Keys::Asf, "LABEL", "WM/Publisher", {"Label Co"}},
    {Keys::Asf, "MUSICBRAINZ_ALBUMID", "MusicBrainz/Album Id", {"11111111-1111-1111-1111-111111111111"}},
    {Keys::Asf, "MUSICBRAINZ_ARTISTID", "MusicBrainz/Artist Id", {"22222222-2222-2222-2222-222222222222"}},
    {Keys::Asf, "MUSICBRAINZ_TRACKID", "MusicBrainz/Track Id", {"33333333-3333-3333-3333-333333333333"}},
    {Keys::Asf, "MUSICBRAINZ_RELEASEGROUPID", "MusicBrainz/Release Group Id", {"44444444-4444-4444-4444-444444444444"}},
    {Keys::Asf, "REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_TRACK_GAIN", {"-6.50 dB"}},
    {Keys::Asf, "REPLAYGAIN_TRACK_PEAK", "REPLAYGAIN_TRACK_PEAK", {"0.988000"}},
    {Keys::Asf, "REPLAYGAIN_ALBUM_GAIN", "REPLAYGAIN_ALBUM_GAIN", {"-7.25 dB"}},
    {Keys::Asf, "REPLAYGAIN_ALBUM_PEAK", "REPLAYGAIN_ALBUM_PEAK", {"0.999000"}},

    {Keys::Ape, "ALBUMARTIST", "ALBUM ARTIST", {"Album Artist"}},
    {Keys::Ape, "COMPOSER", "COMPOSER", {"Composer One", "Composer Two"}},
    {Keys::Ape, "CONDUCTOR", "CONDUCTOR", {"Conductor"}},
    {Keys::Ape, "DISCNUMBER", "DISC", {"2/3"}},
    {Keys::Ape, "TRACKTOTAL", "TRACK", {"5/12"}},
    {Keys::Ape, "LYRICS", "LYRICS", {"Line one\nLine two"}},
    {Keys::Ape, "ISRC", "ISRC", {"GBAYE0000001"}},
    {Keys::Ape, "BPM", "BPM", {"128"}},
    {Keys::Ape, "COPYRIGHT", "COPYRIGHT", {"2001 Label Co"}},
    {Keys::Ape, "LABEL", "LABEL", {"Label Co"}},
    {Keys::Ape, "MUSICBRAINZ_ALBUMID", "MUSICBRAINZ_ALBUMID", {"11111111-1111-1111-1111-111111111111"}},
    {Keys::Ape, "MUSICBRAINZ_ARTISTID", "MUSICBRAINZ_ARTISTID", {"22222222-2222-2222-2222-222222222222"}},
    {Keys::Ape, "MUSICBRAINZ_TRACKID", "MUSICBRAINZ_TRACKID", {"33333333-3333-3333-3333-333333333333"}},
    {Keys::Ape, "MUSICBRAINZ_RELEASEGROUPID", "MUSICBRAINZ_RELEASEGROUPID", {"44444444-4444-4444-4444-444444444444"}},
    {Keys::Ape, "REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_TRACK_GAIN", {"-6.50 dB"}},
    {Keys::Ape, "REPLAYGAIN_TRACK_PEAK", "REPLAYGAIN_TRACK_PEAK", {"0.988000"}},
    {Keys::Ape, "REPLAYGAIN_ALBUM_GAIN", "REPLAYGAIN_ALBUM_GAIN", {"-7.25 dB"}},
    {Keys::Ape, "REPLAYGAIN_ALBUM_PEAK", "REPLAYGAIN_ALBUM_PEAK", {"0.999000"}},
};
// clang-format on

class OtherFieldsFixture : public test::ConversionRunFixture {
protected:
    // A FLAC tone whose Vorbis comments are the fields (KEY=VALUE, a key given twice has two values).
    std::string MakeFlac(const std::string &name, const std::vector<std::string> &fields) {
        // The file lies directly in the base folder, under the name given.
        const std::string path = base() + "/" + name;
        test::MakeTone(path, 0.5, 44100, 2, {"-c:a", "flac"});
        // Each field line becomes its own argument after the path, so a value may hold a newline,
        // as LYRICS does.
        std::vector<std::string> args = {test::FixturesDir() + "../support/tag_flac.py", path};
        args.insert(args.end(), fields.begin(), fields.end());
        // EXPECT rather than ASSERT: Google Test's ASSERT macros return from the function and
        // compile only in functions returning void.
        EXPECT_EQ(test::RunProgram("/usr/bin/python3", args), 0);
        return path;
    }
};

class OtherFieldsArrive : public OtherFieldsFixture, public ::testing::WithParamInterface<OutputFormat> {};

TEST_P(OtherFieldsArrive, WhereTheFormatCanHoldThemAndNothingElseTravels) {
    // full carries every listed field and bare only a title, so any table key that bare's output
    // holds must be empty.
    ASSERT_TRUE(adder.AddSourceFile(MakeFlac("full.flac", kSourceFields), false));
    ASSERT_TRUE(adder.AddSourceFile(MakeFlac("bare.flac", {"TITLE=Bare"}), false));
    host.format = GetParam();
    Convert();
    // Both jobs must finish before any tags are read; a failed job prints its reason.
    ASSERT_EQ(status(0), "OK") << jobs.At(0)->statusReason;
    ASSERT_EQ(status(1), "OK") << jobs.At(1)->statusReason;
    const std::string extension = InfoOf(GetParam()).extension;
    // Outputs keep the source's name with the format's extension, in the host folder.
    const auto full = test::MutagenTags(host.folder + "full" + extension);
    const auto bare = test::MutagenTags(host.folder + "bare" + extension);

    // Only the rows of this format's family apply; each must give exactly its values, in order, so
    // a lost, extra or reordered value fails with the field and key named.
    const Keys keys = KeysOf(GetParam());
    for (const Arrival &a : kArrivals) {
        if (a.keys != keys) continue;
        EXPECT_EQ(test::ValuesOf(full, a.key), a.values) << a.field << " as " << a.key;
        // (The ASF header always has a copyright, empty unless one is given.)
        for (const std::string &value : test::ValuesOf(bare, a.key)) EXPECT_EQ(value, "") << a.key;
    }
    // The muxer's own name is no field of the music.
    for (const auto *tags : {&full, &bare}) {
        // rfind("Lavf", 0) looks only at position 0, so this fails for any value starting with
        // "Lavf", whether it is the source's ENCODER carried over or a value the muxer wrote.
        for (const auto &[key, value] : *tags) EXPECT_NE(value.rfind("Lavf", 0), 0u) << key << "=" << value;
    }
}

// WAV, AIFF and MP2 join the list here, all checked through ID3 keys by KeysOf.
INSTANTIATE_TEST_SUITE_P(Formats, OtherFieldsArrive,
                         ::testing::Values(OutputFormat::Mp3, OutputFormat::Ogg, OutputFormat::Flac, OutputFormat::Opus,
                                           OutputFormat::M4a, OutputFormat::Wma, OutputFormat::Wav, OutputFormat::Aiff,
                                           OutputFormat::WavPack, OutputFormat::Mp2),
                         [](const auto &info) { return std::string(InfoOf(info.param).option); });

using OtherFieldsTravel = OtherFieldsFixture;

TEST_F(OtherFieldsTravel, AddingReadsThemWithTotalsApartAndEveryValue) {
    ASSERT_TRUE(adder.AddSourceFile(MakeFlac("full.flac", kSourceFields), false));
    TagFieldMap expected;
    for (const std::string &field : kSourceFields) {
        // The key is the text before the first '=' and the value everything after it, so
        // "LYRICS=Line one\nLine two" keeps its newline; repeated keys append, giving COMPOSER
        // both values in the file's order.
        const std::string key = field.substr(0, field.find('='));
        if (Travels(key)) expected[key].push_back(field.substr(key.size() + 1));
    }
    // Adding alone fills otherFields, and the whole map must match, so a dropped total or an extra
    // ENCODER fails here before any conversion.
    EXPECT_EQ(jobs.At(0)->tags.otherFields, expected);
    // Checks the expected map itself, so that the two-value case is really under test.
    EXPECT_EQ(expected.at("COMPOSER").size(), 2u);
    // TRACKNUMBER goes to the job's own track, not to otherFields.
    EXPECT_EQ(jobs.At(0)->tags.track, 5);
}

TEST_F(OtherFieldsTravel, AJobWithOnlyOtherFieldsStillGetsThem) {
    // This WAV source is given no fields, so the job's carried fields are set by hand.
    test::MakeTone(base() + "/plain.wav", 0.5, 44100, 2, {"-c:a", "pcm_s16le"});
    ASSERT_TRUE(adder.AddSourceFile(base() + "/plain.wav", false));
    jobs.At(0)->tags.otherFields = {{"COMPOSER", {"Only Composer"}}, {"DISCNUMBER", {"1"}}, {"DISCTOTAL", {"2"}}};
    host.format = OutputFormat::Mp3;
    Convert();
    ASSERT_EQ(status(0), "OK") << jobs.At(0)->statusReason;
    const auto tags = test::MutagenTags(host.folder + "plain.mp3");
    EXPECT_EQ(test::ValuesOf(tags, "TCOM"), std::vector<std::string>{"Only Composer"});
    // DISCNUMBER 1 and DISCTOTAL 2 join into one ID3 TPOS of "1/2", as the table's "2/3" does.
    EXPECT_EQ(test::ValuesOf(tags, "TPOS"), std::vector<std::string>{"1/2"});
}

TEST_F(OtherFieldsTravel, TheSevenOfTheJobWinOverCarriedFieldsOfTheSameName) {
    ASSERT_TRUE(adder.AddSourceFile(MakeFlac("a.flac", {"TITLE=Old", "COMPOSER=Someone"}), false));
    // The edited title and a carried TITLE compete; the job's own field must win, while the
    // source's COMPOSER still arrives.
    jobs.At(0)->tags.title = "Edited";
    jobs.At(0)->tags.otherFields["TITLE"] = {"Carried"};
    host.format = OutputFormat::Ogg;
    Convert();
    ASSERT_EQ(status(0), "OK") << jobs.At(0)->statusReason;
    // The output keeps the source's stem: a.flac becomes a.ogg.
    const auto tags = test::MutagenTags(host.folder + "a.ogg");
    EXPECT_EQ(test::ValuesOf(tags, "TITLE"), std::vector<std::string>{"Edited"});
    EXPECT_EQ(test::ValuesOf(tags, "COMPOSER"), std::vector<std::string>{"Someone"});
}

}  // namespace
}  // namespace sonvera
