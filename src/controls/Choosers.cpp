/*
 * Joins the chooser interface to the platform dialogs. ChooseFiles runs a modal CFileDialogEx set
 * up from the request and copies out the chosen paths only on IDOK, otherwise leaving paths
 * untouched. It returns the dialog result either way. ChooseFolder passes straight to
 * BrowseForFolder.
 */
#include "Choosers.h"

#include "BrowseForFolder.h"
#include "CFileDialogEx.h"

namespace sonvera {

int PlatformChoosers::ChooseFiles(const FileChooserRequest &request, QWidget *owner, std::vector<std::string> &paths) {
    CFileDialogEx dialog(true, request.defaultExtension, request.fileName, request.flags, request.filter, owner);
    dialog.title = request.title;
    dialog.startFolder = request.startFolder;
    const int result = dialog.DoModal();
    if (result == CFileDialogEx::IDOK) paths = dialog.GetPathNames();
    return result;
}

bool PlatformChoosers::ChooseFolder(std::string &result, const std::string &title, QWidget *owner) {
    return BrowseForFolder(result, title, owner);
}

}  // namespace sonvera
