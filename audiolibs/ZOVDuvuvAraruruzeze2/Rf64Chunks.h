#pragma once

// The tag chunks of RF64 files. A WAV file's sizes end at 4 GiB; past that it
// is RF64, whose 64-bit sizes are in a "ds64" chunk, and TagLib, which knows
// RIFF only, would write chunks that break it.
#include <taglib/tbytevector.h>

namespace TagLib {
class IOStream;
}

namespace sonvera {

// True when the stream holds an RF64 WAVE file.
bool IsRf64Wave(TagLib::IOStream &stream);

// What a WAVE file says besides its audio: the contents of its INFO list
// (from "INFO" on) and its ID3 chunk's tag; either empty when there is none.
struct WaveTagChunks {
    TagLib::ByteVector info;
    TagLib::ByteVector id3;
};

// The last INFO list and ID3 chunk of an RF64 file. Throws std::runtime_error
// when its chunks do not hold together.
WaveTagChunks ReadRf64TagChunks(TagLib::IOStream &stream);

// Replaces every INFO list and ID3 chunk of an RF64 file by the given ones,
// after the audio (an empty one is left out). Those before the audio become
// JUNK, which readers skip, rather than move the audio. Throws
// std::runtime_error when the file's chunks do not hold together; the stream
// reports failed writes itself.
void WriteRf64TagChunks(TagLib::IOStream &stream, const WaveTagChunks &tags);

}  // namespace sonvera
