#pragma once

#include <string>
#include <vector>

class QWidget;

namespace sonvera {

// Flags of the file chooser that the callers use.
namespace ofn {
constexpr int OverwritePrompt = 0x00000002;
constexpr int HideReadOnly = 0x00000004;
constexpr int AllowMultiSelect = 0x00000200;
constexpr int PathMustExist = 0x00000800;
constexpr int FileMustExist = 0x00001000;
constexpr int Explorer = 0x00080000;
}  // namespace ofn

// The source file chooser over QFileDialog. The result has no size limit: a
// multiple selection of any number of files comes back whole.
class CFileDialogEx {
public:
    static constexpr int IDOK = 1;
    static constexpr int IDCANCEL = 2;

    CFileDialogEx(bool openFileDialog, std::string defaultExtension, std::string fileName, int flags,
                  std::string filter, QWidget *owner);

    std::string title;        // empty: the toolkit's own title
    std::string startFolder;  // empty: the toolkit's choice
    int flags;

    // IDOK when the user confirmed a choice, IDCANCEL otherwise.
    int DoModal();
    // The chosen files as full paths, in the order the chooser gave them.
    const std::vector<std::string> &GetPathNames() const { return paths_; }

private:
    bool open_;
    std::string defaultExtension_;
    std::string fileName_;
    std::string filter_;
    QWidget *owner_;
    std::vector<std::string> paths_;
};

}  // namespace sonvera
