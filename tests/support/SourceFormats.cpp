/*
 * Lists the extra source formats the tests run against and writes a sample file for each.
 * MakeSource writes a tone through MakeTone with an entry's ffmpeg arguments, followed when tagged
 * by arguments built from SourceTagValues. The entry with no arguments is copied instead from the
 * committed tone.ape fixture and gets its tags by borrowing the APE tag ffmpeg writes into a
 * throwaway WavPack file. IndependentLengthFrames gives the length an outside decoder reports, to
 * compare with what the program reads.
 */
#include "SourceFormats.h"

#include <cmath>
#include <filesystem>
#include <ostream>
#include <stdexcept>

#include "TestSupport.h"

namespace sonvera::test {

// Lets GoogleTest name a parameterised test's format by its name.
void PrintTo(const SourceFormat &format, std::ostream *out) { *out << format.name; }

const std::vector<SourceFormat> &OtherSourceFormats() {
    // A function-local static builds the list on the first call and returns the same vector
    // afterwards.
    static const std::vector<SourceFormat> formats = {
        {"flac", "a.flac", "FLAC", 44100, 2, 2.98, {"-c:a", "flac"}},
        {"flac_24bit_96k", "hi.FLAC", "FLAC", 96000, 2, 2.98, {"-c:a", "flac", "-sample_fmt", "s32"}},
        {"ogg_flac", "a.oga", "OGA", 44100, 1, 2.98, {"-c:a", "flac"}},
        // 2.995 s: with the pre-skip counted the duration would read 3 s.
        {"opus", "a.opus", "OPUS", 48000, 2, 2.995, {"-c:a", "libopus", "-b:a", "96k"}},
        {"m4a_aac", "a.m4a", "M4A", 44100, 2, 2.98, {"-c:a", "aac", "-b:a", "128k"}},
        {"m4a_alac", "alac.m4a", "M4A", 44100, 2, 2.98, {"-c:a", "alac"}},
        {"mp4_aac_mono", "a.mp4", "MP4", 48000, 1, 2.98, {"-c:a", "aac", "-b:a", "64k"}},
        {"wavpack", "a.wv", "WV", 44100, 2, 2.98, {"-c:a", "wavpack"}},
        {"aiff_id3", "a.aiff", "AIFF", 44100, 2, 2.98, {"-c:a", "pcm_s16be", "-write_id3v2", "1"}},
        {"aif_text_chunks", "a.aif", "AIF", 22050, 1, 2.98, {"-c:a", "pcm_s16be"}, true},
        {"aifc_float", "a.aifc", "AIFC", 48000, 2, 2.98, {"-c:a", "pcm_f32be", "-write_id3v2", "1"}},
        {"monkeys_audio", "a.ape", "APE", 44100, 2, 1.5, {}},
    };
    return formats;
}

namespace {

std::vector<std::string> tagArgs() {
    // The default SourceTagValues supply every value; the artist goes under both artist and
    // author, and the genre is passed as text rather than from the int field.
    const SourceTagValues v;
    return {"-metadata", "title=" + v.title,
            "-metadata", "artist=" + v.artist,
            "-metadata", "author=" + v.artist,
            "-metadata", "comment=" + v.comment,
            "-metadata", "album=" + v.album,
            "-metadata", "genre=Rock",
            "-metadata", "date=" + std::to_string(v.year),
            "-metadata", "track=" + std::to_string(v.track)};
}

// The APE tag ffmpeg writes at the end of a WavPack file, header to footer.
std::string apeTagFromWavPack(const std::string &folder) {
    // The donor is written in the target's folder, read and then removed, so only its tag lives
    // on.
    const std::string wavPack = folder + "/tag-donor.wv";
    // 0.1 s of mono at 8000 Hz keeps the donor small; the lambda builds the wavpack codec
    // arguments followed by the tag arguments.
    MakeTone(wavPack, 0.1, 8000, 1, [] {
        std::vector<std::string> args = {"-c:a", "wavpack"};
        const auto tags = tagArgs();
        args.insert(args.end(), tags.begin(), tags.end());
        return args;
    }());
    const std::string bytes = ReadBytes(wavPack);
    std::filesystem::remove(wavPack);
    // The first APETAGEX marker begins the tag, and everything from there to the end of the file
    // is taken; a donor without one throws.
    const auto header = bytes.find("APETAGEX");
    if (header == std::string::npos) throw std::runtime_error("ffmpeg wrote no APE tag into " + wavPack);
    return bytes.substr(header);
}

}  // namespace

void MakeSource(const SourceFormat &format, const std::string &path, bool tagged) {
    // Creates the parent folders so callers can name paths in folders that do not exist yet.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (format.ffmpegArgs.empty()) {
        // jmac 1.74 wrote it from a 1.5 s, 44.1 kHz stereo tone; Monkey's Audio
        // keeps its tags in an APE tag at the end, as WavPack does.
        std::string bytes = ReadBytes(FixturesDir() + "tone.ape");
        // Appending the borrowed tag after the fixture's bytes puts it at the end of the file.
        if (tagged) bytes += apeTagFromWavPack(std::filesystem::path(path).parent_path().string());
        WriteBytes(path, bytes);
        return;
    }
    std::vector<std::string> args = format.ffmpegArgs;
    if (tagged) {
        const auto tags = tagArgs();
        args.insert(args.end(), tags.begin(), tags.end());
    }
    MakeTone(path, format.seconds, format.rate, format.channels, args);
}

long long IndependentLengthFrames(const SourceFormat &format, const std::string &path) {
    if (std::string(format.type) == "OPUS") return DecodedFrames(path);
    const ProbeResult probe = Probe(path);
    // Other types turn ffprobe's seconds into frames at the entry's rate: 2.98 s at 44100 Hz gives
    // 131418; a failed probe gives -1.
    return probe.ok ? std::llround(probe.duration * format.rate) : -1;
}

}  // namespace sonvera::test
