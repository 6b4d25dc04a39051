#pragma once

#include <string>
#include <vector>

#include "controls/CFileDialogEx.h"
#include "controls/Choosers.h"

namespace sonvera::test {

// Answers the window's choosers with preset results and records the titles
// and start folders asked.
class FakeChoosers : public Choosers {
public:
    std::vector<std::string> files;  // empty: the file chooser is cancelled
    std::string folder;              // empty: the folder chooser is cancelled
    std::vector<std::string> titles;
    std::vector<std::string> startFolders;  // where each chooser was asked to open
    std::vector<std::string> fileFilters;   // the filter of each file chooser

    int ChooseFiles(const FileChooserRequest &request, QWidget *, std::vector<std::string> &paths) override {
        titles.push_back(request.title);
        startFolders.push_back(request.startFolder);
        fileFilters.push_back(request.filter);
        if (files.empty()) return CFileDialogEx::IDCANCEL;
        paths = files;
        return CFileDialogEx::IDOK;
    }
    bool ChooseFolder(std::string &result, const std::string &title, QWidget *) override {
        titles.push_back(title);
        startFolders.push_back(result);
        result = folder;
        return !folder.empty();
    }
};

}  // namespace sonvera::test
