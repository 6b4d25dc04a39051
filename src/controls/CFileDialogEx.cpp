/*
 * Wraps QFileDialog as an open or save chooser. The dialog is set up on each DoModal call from the
 * constructor's arguments and the public title, startFolder and flags. The chosen paths are kept
 * for GetPathNames until the next call.
 */
#include "CFileDialogEx.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>

#include "FileFilter.h"
#include "WindowModal.h"

namespace sonvera {

CFileDialogEx::CFileDialogEx(bool openFileDialog, std::string defaultExtension, std::string fileName, int flags,
                             std::string filter, QWidget *owner)
    : flags(flags),
      open_(openFileDialog),
      defaultExtension_(std::move(defaultExtension)),
      fileName_(std::move(fileName)),
      filter_(std::move(filter)),
      owner_(owner) {}

int CFileDialogEx::DoModal() {
    // Cleared first, so a cancelled call leaves no paths from an earlier one.
    paths_.clear();
    // A QPointer becomes null if the focused widget is destroyed while the dialog runs, so the
    // focus restore at the end skips it instead of touching a dead widget.
    QPointer<QWidget> focus = QApplication::focusWidget();
    QFileDialog dialog(owner_, QString::fromStdString(title));
    dialog.setAcceptMode(open_ ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (open_)
        dialog.setFileMode((flags & ofn::AllowMultiSelect) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    // Save mode asks before overwriting only when ofn::OverwritePrompt is in flags.
    if (!open_ && !(flags & ofn::OverwritePrompt)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QString filter = TranslateFileFilter(filter_);
    // The translated filter holds its entries joined by ';;', and each entry becomes one name
    // filter.
    if (!filter.isEmpty()) dialog.setNameFilters(filter.split(QStringLiteral(";;")));
    if (!defaultExtension_.empty()) dialog.setDefaultSuffix(QString::fromStdString(defaultExtension_));
    if (!startFolder.empty()) dialog.setDirectory(QString::fromStdString(startFolder));
    if (!fileName_.empty()) dialog.selectFile(QString::fromStdString(fileName_));
    const bool confirmed = ExecWindowModal(dialog) == QDialog::Accepted;
    if (confirmed)
        for (const QString &path : dialog.selectedFiles()) paths_.push_back(path.toStdString());
    if (focus) focus->setFocus();
    // A confirmed dialog that yields no path still returns IDCANCEL.
    return confirmed && !paths_.empty() ? IDOK : IDCANCEL;
}

}  // namespace sonvera
