#pragma once

#include <functional>
#include <string>

namespace sonvera::test {

// Root ignores file permissions; while this lives, the calling thread does
// not (its effective capabilities to override them are dropped). access()
// still answers from the permitted set: see runWithPermissionsApplied.
class PermissionsApply {
public:
    PermissionsApply();
    ~PermissionsApply();
    PermissionsApply(const PermissionsApply &) = delete;
    PermissionsApply &operator=(const PermissionsApply &) = delete;
    // False when permissions cannot be made to apply; the reason says why.
    bool ok() const { return ok_; }
    const std::string &reason() const { return reason_; }

private:
    bool ok_ = false;
    bool dropped_ = false;
    std::string reason_;
};

// Runs the work on a thread of its own that has given up the capabilities to
// override file permissions for good, so that every check, access() and
// QFileInfo::isWritable() included, answers as for an ordinary user; threads
// the work starts inherit that. Returns why permissions could not be made to
// apply, in which case the work did not run, or an empty string.
std::string runWithPermissionsApplied(const std::function<void()> &work);
// The same, and the programs the work starts (as root) answer so too.
std::string runWithPermissionsAppliedToPrograms(const std::function<void()> &work);

// A file system mounted by the test for as long as this lives (root only).
class ScopedMount {
public:
    // A tmpfs of the given size in kibibytes over the folder.
    static ScopedMount Tmpfs(const std::string &folder, int kibibytes);
    // The folder itself again, read-only.
    static ScopedMount ReadOnlyBind(const std::string &folder);
    ScopedMount(ScopedMount &&other) noexcept;
    ~ScopedMount();
    bool ok() const { return ok_; }
    const std::string &reason() const { return reason_; }

private:
    ScopedMount() = default;
    std::string folder_;
    bool ok_ = false;
    std::string reason_;
};

}  // namespace sonvera::test
