#pragma once

#include <map>
#include <string>
#include <vector>

namespace sonvera::test {

// The text tags of a file as python3-mutagen reads them, by the format's own
// keys (ID3 frame keys such as "TXXX:MusicBrainz Album Id", MP4 atom names,
// ASF attribute names, APE item keys, Vorbis comment names in upper case),
// each value once in the file's order. Pictures are left out. Fails the test
// when mutagen cannot read the file.
std::multimap<std::string, std::string> MutagenTags(const std::string &path);

// The values of one key, in order.
std::vector<std::string> ValuesOf(const std::multimap<std::string, std::string> &tags, const std::string &key);

}  // namespace sonvera::test
