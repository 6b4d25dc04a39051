/*
 * Copies one output format's stored settings into the writer; for MP3 they go to the LAME encoder
 * object, which is then attached to the writer. The format is checked against the selector first.
 * Mp3, Wma, Wav, Ogg and Mp2 have their own setter calls, and every other format passes its
 * parameter set from ParametersOf.
 */
#include "ApplyFormatSettings.h"

#include <string>

namespace sonvera {

namespace {

void ApplyMp3(const OutputSettings &s, AudioFile2 &writer, AudioFile2LameEnc &lameEnc) {
    lameEnc.SetSampleRate(s.Mp3Frequency);
    lameEnc.SetBitrate(s.Mp3Bitrate);
    // Mp3Channels 0 means mono; any other value means stereo and is itself passed on as the
    // channel mode.
    if (s.Mp3Channels == 0) {
        lameEnc.SetChannels(1);
    } else {
        lameEnc.SetChannels(2);
        lameEnc.SetChannelMode(s.Mp3Channels);
    }
    // Variable bitrate is asked for only by these two calls; SetBitrate above
    // already started a constant-bitrate configuration.
    if (s.Mp3VbrEnabled == 1) {
        lameEnc.SetMaxBitrate(s.Mp3MaxBitrate);
        lameEnc.SetVbrQuality(s.Mp3Quality);
    }
    writer.SetMp3Encoder(&lameEnc);
}

void ApplyWav(const OutputSettings &s, AudioFile2 &writer) {
    switch (s.WavFormat) {
    // WavFormat 0 is PCM with frequency, channels and bits, 1 is GSM with frequency only, and 2 is
    // DSP with no parameters.
    case 0: writer.SetWavPcm(s.WavFrequency, s.WavChannels, s.WavBitsPerSample); break;
    case 1: writer.SetWavGsm(s.WavFrequency); break;
    case 2: writer.SetWavDsp(); break;
    default:  // 3 and any value a hand-edited file may hold
        writer.SetWavAdpcm(s.WavFrequency, s.WavChannels);
        break;
    }
}

void ApplyOgg(const OutputSettings &s, AudioFile2 &writer) {
    // With VBR disabled both bitrate bounds are sent as 0, and with quality disabled quality is
    // sent as -1; the nominal bitrate is always sent.
    int minBitrate = 0;
    int maxBitrate = 0;
    int quality = -1;
    if (s.OggVbrEnabled == 1) {
        minBitrate = s.OggMinBitrate;
        maxBitrate = s.OggMaxBitrate;
    }
    if (s.OggQualityEnabled == 1) quality = s.OggQuality;
    writer.SetOgg(s.OggFrequency, s.OggChannels, s.OggNormalBitrate, minBitrate, maxBitrate, quality);
}

}  // namespace

void ApplyFormatSettings(OutputFormat format, const OutputSettings &s, AudioFile2 &writer, AudioFile2LameEnc &lameEnc) {
    // Leaving the writer with another format's parameters would produce the wrong file.
    if (!OutputFormatAt(SelectorItemOf(format)))
        throw ComponentError(hr::E_INVALIDARG_, AudioFile2::interfaceName(),
                             "no output format " + std::to_string(static_cast<int>(format)));
    switch (format) {
    case OutputFormat::Mp3: return ApplyMp3(s, writer, lameEnc);
    case OutputFormat::Wma:
        writer.SetWmaMode(1);
        writer.SetWmaProfile(s.WmaProfileIndex);
        return;
    case OutputFormat::Wav: return ApplyWav(s, writer);
    case OutputFormat::Ogg: return ApplyOgg(s, writer);
    case OutputFormat::Mp2: return writer.SetMp2(s.Mp2Frequency, s.Mp2Bitrate, s.Mp2Channels);
    default: return writer.SetOutputParameters(s.ParametersOf(format));
    }
}

}  // namespace sonvera
