/*
 * Runs a directories-only QFileDialog window-modally over the owner, starting at the nearest
 * existing folder at or above the incoming path. The chosen folder is returned through that same
 * string.
 */
#include "BrowseForFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "WindowModal.h"

namespace sonvera {

bool BrowseForFolder(std::string &result, const std::string &title, QWidget *owner) {
    QFileDialog dialog(owner, QString::fromStdString(title));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // An output folder is created by the first run: start above it until then.
    QString start = QDir::cleanPath(QString::fromStdString(result));
    // Drops one path segment per pass until a folder exists: '/a/b/c' with only '/a' present
    // becomes '/a/b', then '/a'. A missing '/x' becomes '/'. A path with no '/' ends empty, and
    // the toolkit picks the start.
    while (!start.isEmpty() && !QFileInfo(start).isDir()) {
        const qsizetype slash = start.lastIndexOf(QLatin1Char('/'));
        start = slash > 0 ? start.left(slash) : slash == 0 ? QStringLiteral("/") : QString();
    }
    if (!start.isEmpty()) dialog.setDirectory(start);
    // Cancelling, or confirming with nothing selected, both clear the caller's string.
    if (ExecWindowModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        result.clear();
        return false;
    }
    result = dialog.selectedFiles().front().toStdString();
    return true;
}

}  // namespace sonvera
