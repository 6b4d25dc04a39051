#include "BrowseForFolder.h"

#include <QFileDialog>

namespace sonvera {

bool BrowseForFolder(std::string &result, const std::string &title, QWidget *owner) {
    QFileDialog dialog(owner, QString::fromStdString(title));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        result.clear();
        return false;
    }
    result = dialog.selectedFiles().front().toStdString();
    return true;
}

}  // namespace sonvera
