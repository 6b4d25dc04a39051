/*
 * Implements the audio file component by splitting its calls between two members. Reading, seeking
 * and the input queries go to an FfmpegReader. Output creation, block writing and every format
 * setter go to an OutputWriter. The same object also answers for EncoderInputTap, whose sample
 * observer reaches the writer. Close closes the reader, and closes the writer only if it is open.
 */
#include "AudioFile2Impl.h"

namespace sonvera {

IUnknown *AudioFile2Impl::QueryInterface(const Guid &iid) {
    IUnknown *result = nullptr;
    // The Unknown interface is handed out through the AudioFile2 base, so requests for Unknown and
    // for AudioFile2 return the same pointer.
    if (iid == iid::AudioFile2 || iid == iid::Unknown)
        result = static_cast<AudioFile2 *>(this);
    else if (iid == iid::EncoderInputTap)
        result = static_cast<EncoderInputTap *>(this);
    // A reference is taken only when an interface was found; a miss returns null.
    if (result) AddRef();
    return result;
}

// Both integer arguments are dropped, and reader errors name the AudioFile2 interface.
void AudioFile2Impl::Open(const std::string &path, int, int) { reader_.Open(path, AudioFile2::interfaceName()); }

void AudioFile2Impl::Close() {
    reader_.Close();
    if (writer_.IsOpen()) writer_.Close();
}

void AudioFile2Impl::CreateOutput(const std::string &path, int formatCode) { writer_.Create(path, formatCode); }
void AudioFile2Impl::WriteBlock(const SampleBlock &block) { writer_.Write(block); }
SampleBlock AudioFile2Impl::ReadBlock(std::int64_t elementCount) { return reader_.ReadBlock(elementCount); }

std::int64_t AudioFile2Impl::Seek(std::int64_t position, int) { return reader_.Seek(position); }

void AudioFile2Impl::SetInputFormat(int channels, int sampleRate) { writer_.SetInputFormat(channels, sampleRate); }
void AudioFile2Impl::SetWavPcm(int sampleRate, int channels, int bits) {
    writer_.SetWavPcm(sampleRate, channels, bits);
}
void AudioFile2Impl::SetWavAdpcm(int sampleRate, int channels) { writer_.SetWavAdpcm(sampleRate, channels); }
void AudioFile2Impl::SetWavGsm(int sampleRate) { writer_.SetWavGsm(sampleRate); }
void AudioFile2Impl::SetWavDsp() { writer_.SetWavDsp(); }
void AudioFile2Impl::SetMp2(int sampleRate, int bitrate, int channels) {
    writer_.SetMp2(sampleRate, bitrate, channels);
}

void AudioFile2Impl::SetMp3Encoder(AudioFile2LameEnc *encoder) {
    // A null encoder is refused with E_POINTER before the writer is touched. Otherwise only the
    // encoder's settings are passed on, not the object itself.
    if (!encoder) throw ComponentError(hr::E_POINTER_, AudioFile2::interfaceName(), "no MP3 encoder given");
    writer_.SetMp3(encoder->Settings());
}

void AudioFile2Impl::SetOgg(int sampleRate, int channels, int nominal, int minimum, int maximum, int quality) {
    writer_.SetOgg(sampleRate, channels, nominal, minimum, maximum, quality);
}

void AudioFile2Impl::SetWmaProfile(int profileNumber) { writer_.SetWmaProfile(profileNumber); }
std::int64_t AudioFile2Impl::GetLength() { return reader_.LengthFrames(); }
std::string AudioFile2Impl::GetFormatText() { return writer_.FormatText(); }
std::int64_t AudioFile2Impl::GetDurationMs() { return reader_.DurationMs(); }
int AudioFile2Impl::GetChannels() { return reader_.Channels(); }
int AudioFile2Impl::GetSampleRate() { return reader_.SampleRate(); }
void AudioFile2Impl::SetWmaMode(int mode) { writer_.SetWmaMode(mode); }

void AudioFile2Impl::SetOutputParameters(const OutputParameters &parameters) { writer_.SetParameters(parameters); }
int AudioFile2Impl::GetSampleBits() { return reader_.SampleBits(); }
void AudioFile2Impl::SetInputSampleBits(int bits) { writer_.SetInputSampleBits(bits); }

}  // namespace sonvera
