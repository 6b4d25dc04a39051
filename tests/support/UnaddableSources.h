#pragma once

#include <string>
#include <vector>

namespace sonvera::test {

// A file or folder that adding must refuse, and the start of the reason it
// must give (the reader's own words may follow).
struct Unaddable {
    std::string path;
    std::string reason;
};

// An album folder as users find them: one good source, files of other types
// to pass over silently, and everything adding must name: a corrupt .mp3, an
// empty .wav, a .wav without read permission, a dangling link, an MP4 cut
// before its index, and a subfolder that cannot be read. Permissions apply
// only where the caller has given up root's power to override them.
struct UnaddableAlbum {
    std::string folder;
    std::string good;
    std::vector<Unaddable> refused;    // in the order a walk meets them
    std::vector<std::string> skipped;  // files of other types, never named
};
UnaddableAlbum MakeUnaddableAlbum(const std::string &folder);

// Gives read permission back, so that the folder can be removed.
void UnlockUnaddableAlbum(const UnaddableAlbum &album);

// Whether the reason starts with the expected one.
bool ReasonMatches(const std::string &reason, const Unaddable &expected);

}  // namespace sonvera::test
