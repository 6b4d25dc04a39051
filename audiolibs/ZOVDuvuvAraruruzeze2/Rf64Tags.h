#pragma once

// The tags of RF64 files (WAV files over 4 GiB), which TagLib cannot open and
// would break by writing RIFF chunks: an INFO list and an ID3v2 chunk, as
// TagLib writes a RIFF file's, read and written here.
#include <stdexcept>
#include <string>

#include "CoverArt.h"
#include "TagFields.h"

namespace TagLib {
class IOStream;
}

namespace sonvera {

class CheckedFileStream;

// Why a file's RF64 tags cannot be read or written, to be told to the user.
struct Rf64TagError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Rf64Read {
    TagValues values;
    StoredPicture picture;
};

// The tags of the RF64 file in the stream, with pictures up to `limit` bytes.
// Throws Rf64TagError.
Rf64Read ReadRf64Tags(TagLib::IOStream &stream, std::size_t limit);

// Writes the fields into the RF64 file at path, open for writing in
// `stream`, which it closes, and checks that they read back from the saved
// file. Throws Rf64TagError.
void SaveRf64Tags(const std::string &path, CheckedFileStream &stream, const TagValues &values,
                  const TagLib::String &genre);

}  // namespace sonvera
