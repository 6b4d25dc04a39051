#pragma once

#include <string>

#include "components/AudioComponents.h"

namespace sonvera {

// The reader a source is decoded with: WMAFile2 for WMA files, the first
// AudioFile2 for every other type.
class SourceReader {
public:
    SourceReader(AudioComponents &components, bool wma) : c_(components), wma_(wma) {}
    // The reader that fits the path's type.
    static SourceReader ForPath(AudioComponents &components, const std::string &path);

    bool IsWma() const { return wma_; }
    void Open(const std::string &path) { wma_ ? c_.wmaFile->Open(path) : c_.reader->Open(path, 0, 1); }
    void Close() { wma_ ? c_.wmaFile->Close() : c_.reader->Close(); }
    // Close on a path that is already failing: the reader's own error adds nothing.
    void CloseQuietly();
    int Channels() { return wma_ ? c_.wmaFile->GetChannels() : c_.reader->GetChannels(); }
    int SampleRate() { return wma_ ? c_.wmaFile->GetSampleRate() : c_.reader->GetSampleRate(); }
    std::int64_t Length() { return wma_ ? c_.wmaFile->GetLength() : c_.reader->GetLength(); }
    int SampleBits() { return wma_ ? c_.wmaFile->GetSampleBits() : c_.reader->GetSampleBits(); }
    std::int64_t DurationMs() { return wma_ ? c_.wmaFile->GetDurationMs() : c_.reader->GetDurationMs(); }
    SampleBlock ReadBlock(std::int64_t elements) {
        return wma_ ? c_.wmaFile->ReadBlock(elements) : c_.reader->ReadBlock(elements);
    }
    void Seek(std::int64_t frame) {
        wma_ ? c_.wmaFile->Seek(frame, kSeekFromStart) : c_.reader->Seek(frame, kSeekFromStart);
    }

private:
    AudioComponents &c_;
    bool wma_;
};

}  // namespace sonvera
