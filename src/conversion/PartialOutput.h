#pragma once

#include <functional>
#include <string>

namespace sonvera {

// An output while it is written: a hidden file beside the place it is meant
// for, named ".<name>.sonvera-part-<process>-<n><extension>" (the extension
// last, so that the tag library knows the type) and locked with flock for as
// long as this object lives, so that a later run can tell a file being
// written from one that a killed run left behind. Publish gives it its final
// name without ever replacing a file, Replace over the file that has it;
// otherwise it is removed when this goes.
class PartialOutput {
public:
    // Creates the hidden file for an output meant to be named `finalPath`;
    // on failure ok() is false and error() says why.
    explicit PartialOutput(const std::string &finalPath);
    ~PartialOutput();
    PartialOutput(const PartialOutput &) = delete;
    PartialOutput &operator=(const PartialOutput &) = delete;

    bool ok() const { return lock_ >= 0; }
    const std::string &error() const { return error_; }
    // Where the components write.
    const std::string &path() const { return path_; }

    // Gives the file the name `finalPath`, or, when a file has taken that
    // name meanwhile, the one `nextName` offers for the name found taken, and
    // so on. Never replaces a file. Returns the name given; throws
    // std::runtime_error with the system's reason when the file system
    // refuses.
    using NextName = std::function<std::string(const std::string &taken)>;
    std::string Publish(std::string finalPath, const NextName &nextName);
    // Gives the file the name `finalPath` in one step, replacing the file that
    // has it: a reader sees the old file or the new one, never a part of
    // either. Throws as Publish.
    void Replace(const std::string &finalPath);

    // How a file system without a no-replace rename is served: an exclusive
    // create of the final name, then a rename over that empty file. Tests
    // use it where the file system would not need it.
    void UseExclusiveCreate() { exclusiveCreate_ = true; }

    // Removes the hidden files of outputs that no process is writing (runs
    // that were killed) from the folder.
    static void RemoveStale(const std::string &folder);
    // True for a name this class gives its hidden files, and for no other:
    // ".<name>.sonvera-part-<digits>-<digits>" and an extension without a dot.
    static bool IsPartialName(const std::string &fileName);

private:
    void Discard();
    void Placed(const std::string &finalPath);
    bool PlaceExclusively(const std::string &target, int &error);

    std::string path_;
    std::string name_;  // the file name in the folder
    std::string error_;
    int folder_ = -1;
    int lock_ = -1;
    bool published_ = false;
    bool exclusiveCreate_ = false;
};

}  // namespace sonvera
