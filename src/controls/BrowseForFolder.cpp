#include "BrowseForFolder.h"

#include <QFileDialog>

#include "WindowModal.h"

namespace sonvera {

bool BrowseForFolder(std::string &result, const std::string &title, QWidget *owner) {
    QFileDialog dialog(owner, QString::fromStdString(title));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (ExecWindowModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        result.clear();
        return false;
    }
    result = dialog.selectedFiles().front().toStdString();
    return true;
}

}  // namespace sonvera
