#pragma once

#include <string>
#include <vector>

class QWidget;

namespace sonvera {

// What the file chooser is asked for.
struct FileChooserRequest {
    std::string title;
    std::string filter;  // "description|patterns|...||"
    int flags = 0;       // ofn:: flags
    std::string defaultExtension;
    std::string fileName;
    std::string startFolder;  // where the chooser opens; empty: the toolkit's choice
};

// The choosers a window uses; tests put in their own to answer them.
class Choosers {
public:
    virtual ~Choosers() = default;
    // CFileDialogEx::IDOK with the chosen full paths, or IDCANCEL.
    virtual int ChooseFiles(const FileChooserRequest &request, QWidget *owner, std::vector<std::string> &paths) = 0;
    // As BrowseForFolder: `result` names the folder to start in.
    virtual bool ChooseFolder(std::string &result, const std::string &title, QWidget *owner) = 0;
};

// The real choosers: CFileDialogEx and BrowseForFolder.
class PlatformChoosers : public Choosers {
public:
    int ChooseFiles(const FileChooserRequest &request, QWidget *owner, std::vector<std::string> &paths) override;
    bool ChooseFolder(std::string &result, const std::string &title, QWidget *owner) override;
};

}  // namespace sonvera
