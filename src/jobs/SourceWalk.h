#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sonvera {

// What adding does with one path it is given.
enum class AddMode {
    AnyFile,          // a chosen file, opened whatever its type ("Add Files", a file named on the command line)
    WalkOrSupported,  // a folder is walked; a file is taken only when its type is supported (drops, "Add Folder")
};

struct AddPath {
    std::string path;
    AddMode mode = AddMode::WalkOrSupported;
};

// A file to probe, or a folder the walk could not read.
struct SourceCandidate {
    std::string path;
    // Named by the user rather than found by a walk: opened whatever its type.
    bool chosen = false;
    // The folders between the added folder and the file ("Artist/Album"),
    // empty for a file directly in it or one added on its own.
    std::string relativeFolder;
    // Set when the walk already knows the path cannot be added (a folder it
    // cannot read): the reason, and nothing is probed.
    std::string failure;
};

// A file or folder that adding could not take, and why.
struct AddFailure {
    std::string path;
    std::string reason;
    bool operator==(const AddFailure &) const = default;
};

// Visits the files of the folder and its subfolders depth first, each
// folder's entries sorted by name with numbers in natural order ("2" before
// "10"). Files of unsupported types are passed over unopened, and so are the
// images a cue sheet in the same folder names (the sheet adds their tracks). Links to folders
// are not followed, so a walk always ends. A subfolder that cannot be read is
// visited as a candidate with its failure; so is the folder itself. False
// when visit asked to stop (by returning false), or keepGoing did, which is
// asked at every folder. Each file carries the path of its folder relative to
// `folder`. A subfolder that is skippedFolder (the output folder of the run,
// compared with links resolved) is left out with everything below it.
bool WalkFolder(const std::string &folder, const std::function<bool(const SourceCandidate &)> &visit,
                const std::function<bool()> &keepGoing = {}, const std::string &skippedFolder = {});

// The files the given paths stand for, in the order adding lists them. The
// walks leave out skippedFolder, as WalkFolder does.
bool ExpandAddPaths(const std::vector<AddPath> &paths, const std::function<bool(const SourceCandidate &)> &visit,
                    const std::function<bool()> &keepGoing = {}, const std::string &skippedFolder = {});

// Whether dropping these paths could add anything: a file of a supported type
// among them, or in one of the folders. Decided by names alone; stops at the first.
bool HoldsSomethingToAdd(const std::vector<std::string> &paths);

}  // namespace sonvera
