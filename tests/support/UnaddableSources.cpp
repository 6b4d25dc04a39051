/*
 * Builds on disk an album folder holding one playable source, two files of other types, a folder
 * link named like an audio file, and six sources that adding has to refuse, each paired with the
 * reason it must give. MakeUnaddableAlbum writes every file first and takes permissions away only
 * at the end. UnlockUnaddableAlbum hands them back so the folder can be deleted. ReasonMatches
 * compares a reported reason with the expected start of one.
 */
#include "UnaddableSources.h"

#include <filesystem>
#include <stdexcept>

#include "TestSupport.h"

namespace sonvera::test {

namespace fs = std::filesystem;

namespace {

// An AAC file whose writer stopped before the "moov" box at its end: the
// audio data is all there, the index to find it is not.
void MakeMp4WithoutIndex(const std::string &path) {
    MakeTone(path, 1.0, 44100, 2, {"-c:a", "aac"});
    const std::string bytes = ReadBytes(path);
    // The four type bytes of a box follow its four-byte size, so the cut at moov - 4 removes the
    // size field as well and leaves no partial box header behind.
    const auto moov = bytes.find("moov");
    // Fails loudly rather than cutting at an offset below zero, which would be meaningless.
    if (moov == std::string::npos || moov < 4) throw std::runtime_error("no moov box at the end of " + path);
    fs::resize_file(path, moov - 4);
}

}  // namespace

UnaddableAlbum MakeUnaddableAlbum(const std::string &folder) {
    UnaddableAlbum album;
    album.folder = folder;
    fs::create_directories(folder + "/Disc 2");
    album.good = folder + "/good.wav";
    MakeTone(album.good, 1.0, 22050, 1, {"-c:a", "pcm_s16le"});
    // Copies are made before any permission is removed, because neither copy can be made once the
    // good file's folder or its source is locked.
    fs::copy_file(album.good, folder + "/Disc 2/hidden.wav");
    fs::copy_file(album.good, folder + "/locked.wav");
    // 4096 identical bytes, which no audio reader is expected to accept.
    WriteBytes(folder + "/corrupt.mp3", std::string(4096, '\x5a'));
    WriteBytes(folder + "/empty.wav", "");
    // gone.ogg is never created, so the link dangles from the start.
    fs::create_symlink(folder + "/gone.ogg", folder + "/dangling.ogg");
    MakeMp4WithoutIndex(folder + "/unfinished.m4a");
    WriteBytes(folder + "/notes.txt", "liner notes");
    WriteBytes(folder + "/cover.jpg", "not even a picture");
    fs::create_directory_symlink(folder + "/Disc 2", folder + "/linked folder.mp3");
    // Both permissions are removed last: after Disc 2 is locked, hidden.wav inside it can no
    // longer be reached and the folder link can no longer be followed.
    fs::permissions(folder + "/locked.wav", fs::perms::none);
    fs::permissions(folder + "/Disc 2", fs::perms::none);

    // Listed in case-insensitive name order: corrupt, dangling, Disc 2, empty, locked, unfinished.
    // The "Not audio: " entry ends with a space, so ReasonMatches also requires the reader's own
    // words after it.
    album.refused = {
        {folder + "/corrupt.mp3", "Not audio: "},
        {folder + "/dangling.ogg", "Broken link: \"" + folder + "/gone.ogg\" does not exist"},
        {folder + "/Disc 2", "Cannot read the folder: Permission denied"},
        {folder + "/empty.wav", "Empty file"},
        {folder + "/locked.wav", "Permission denied"},
        {folder + "/unfinished.m4a", "Index missing: the MP4 file has no \"moov\" box"},
    };
    album.skipped = {folder + "/cover.jpg", folder + "/notes.txt", folder + "/linked folder.mp3"};
    return album;
}

void UnlockUnaddableAlbum(const UnaddableAlbum &album) {
    std::error_code ec;
    // The error_code overloads leave failures unreported, so a repeated unlock or a missing path
    // does not throw.
    fs::permissions(album.folder + "/locked.wav", fs::perms::owner_read | fs::perms::owner_write, ec);
    fs::permissions(album.folder + "/Disc 2", fs::perms::owner_all, ec);
}

bool ReasonMatches(const std::string &reason, const Unaddable &expected) {
    // A prefix test: rfind at position 0 only matches at the start. When the expected text ends
    // with a space, the reason must also be longer. For example, "Not audio: " alone fails, while
    // "Not audio: bad header" passes.
    return reason.rfind(expected.reason, 0) == 0 &&
           (expected.reason.back() != ' ' || reason.size() > expected.reason.size());
}

}  // namespace sonvera::test
