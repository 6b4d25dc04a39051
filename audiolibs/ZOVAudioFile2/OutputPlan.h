#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "components/AudioFile2.h"
#include "components/AudioFile2LameEnc.h"
#include "components/OutputFormats.h"
#include "components/OutputParameters.h"

namespace sonvera {

enum class WavEncoding { Pcm, Gsm, Dsp, Adpcm };

// The parameters of the next output exactly as they were passed.
struct OutputRequest {
    std::optional<OutputFormat> format;  // none until a Set* operation
    int sampleRate = 0;
    int channels = 0;
    WavEncoding wavEncoding = WavEncoding::Pcm;
    int bitsPerSample = 0;
    int bitrate = 0;  // MP2, OGG nominal (kbit/s)
    int oggMinBitrate = 0;
    int oggMaxBitrate = 0;
    int oggQuality = -1;  // 0..1000, -1 = no quality mode
    LameSettings mp3;
    int wmaMode = 0;
    int wmaProfile = 0;           // 1-based
    OutputParameters parameters;  // the formats that take one record
};

// How an output is encoded: which library, which codec and container, and
// the parameters the encoder really gets.
enum class EncoderRoute { Ffmpeg, Lame, Vorbis };

struct OutputPlan {
    EncoderRoute route = EncoderRoute::Ffmpeg;
    int sampleRate = 0;
    int channels = 0;
    // FFmpeg route
    std::string encoderName;
    std::string muxerName;
    long long bitRate = 0;  // bit/s, 0 for codecs without one
    int bitsPerSample = 0;  // of a lossless encoder: 24 takes 32-bit samples; 0 for the encoder's first format
    // The encoder's and the muxer's own options, by FFmpeg's names.
    std::vector<std::pair<std::string, std::string>> encoderOptions;
    std::vector<std::pair<std::string, std::string>> muxerOptions;
    // LAME route
    LameSettings mp3;
    // Vorbis route (bit/s; -1 = no bound)
    long vorbisNominal = -1;
    long vorbisMin = -1;
    long vorbisMax = -1;
    float vorbisQuality = -1;  // 0..1; < 0 = bitrate managed
    // MPEG audio: an ID3v2 tag with room for the tags precedes the audio.
    bool reserveId3v2 = false;
    // AAC in MP4: the encoder's priming, padding and the length are stated in
    // an iTunes item too, besides the edit list (GaplessItem.h).
    bool gaplessItem = false;

    std::string description;  // the effective parameters
    std::string note;         // why they differ from those asked for; empty when they do not
    std::string unsupported;  // why it cannot be encoded; empty when it can

    bool supported() const { return unsupported.empty(); }
    // The one-line text: the description, then the note and the reason it is
    // unsupported, each after its mark (kFormatTextNote, kFormatTextRefusal).
    std::string FormatText() const;
};

// Checks the parameters against what each format allows and works out the
// effective encoder configuration. Never throws.
OutputPlan PlanOutput(const OutputRequest &request);

}  // namespace sonvera
