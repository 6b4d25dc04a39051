#pragma once

#include <cstdint>
#include <string>

#include "components/OutputFormats.h"

namespace sonvera {

// A source that ends more than this many frames before the length its header
// announces was cut off (a broken download or copy). Encoder delay and
// padding and a container's rounding are far less: half a second, or 1 % of
// long sources.
std::int64_t CutOffMargin(std::int64_t announcedFrames, int sampleRate);

// Why a cut-off source's job did not succeed, and where what could be read
// of it went: "The source ends at 00:00:01.9 of the 00:00:20.0 its header
// announces; what could be read is kept in "/music/out/song.mp3"". Without
// a path, nothing was kept and the reason ends after "announces".
std::string CutOffReason(std::int64_t readFrames, std::int64_t announcedFrames, int sampleRate,
                         const std::string &keptPath = {});
// The same for a source whose stream lacks its end and that states no length
// of its own: "The source ends at 00:00:34.7, before the end of its stream; ...".
std::string MissingEndReason(std::int64_t readFrames, int sampleRate, const std::string &keptPath = {});

// Whether a file of the format can hold no audio and still be read as audio
// (by FFmpeg, say): a WAV data chunk, a FLAC or Ogg Vorbis stream and a WMA
// stream (its one frame the decoder holds back) may be empty. MPEG audio is
// its frames, the MP2 writer adds silent ones; FFmpeg reads an Opus file only
// from its first audio page, and an MP4 track without samples not at all.
bool OutputCanBeEmpty(OutputFormat format);
// "The source holds no audio, and MP3 files cannot be empty".
std::string EmptyOutputRefusal(OutputFormat format);

}  // namespace sonvera
