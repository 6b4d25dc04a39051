/*
 * Shows the program's messages as QMessageBox windows. MessageOwner picks the parent window, and
 * Run builds the box with plain text and the requested buttons, then runs it through
 * ExecWindowModal. Show offers only Ok; AskOkCancel offers Ok and Cancel and reports Ok.
 */
#include "MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

#include "CConverterDlg.h"
#include "HelpWindow.h"
#include "controls/WindowModal.h"

namespace sonvera {
namespace {

QMessageBox::Icon ToQt(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::None: break;
    }
    // None, and any value outside the switch, show no icon.
    return QMessageBox::NoIcon;
}

// The window a message belongs to: the dialog open on the main window, else
// the main window; never the help window, which stays usable meanwhile.
QWidget *MessageOwner() {
    // An open modal dialog takes the box first, so it stacks over that dialog.
    if (QWidget *modal = QApplication::activeModalWidget()) return modal;
    QWidget *active = QApplication::activeWindow();
    // When the help window is active, the first visible CConverterDlg among the top-level windows
    // owns the box. With none, the box has no parent.
    if (active && !qobject_cast<HelpWindow *>(active)) return active;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (qobject_cast<CConverterDlg *>(window) && window->isVisible()) return window;
    return nullptr;
}

int Run(const std::string &text, MessageIcon icon, QMessageBox::StandardButtons buttons) {
    QMessageBox box(ToQt(icon), QStringLiteral("Sonvera"), QString::fromStdString(text), buttons, MessageOwner());
    // Plain text keeps message text that looks like markup from being rendered.
    box.setTextFormat(Qt::PlainText);
    return ExecWindowModal(box);
}

}  // namespace

void MessageBoxes::Show(const std::string &text, MessageIcon icon) { Run(text, icon, QMessageBox::Ok); }

bool MessageBoxes::AskOkCancel(const std::string &text, MessageIcon icon) {
    // Any answer other than Ok, including closing the box, gives false.
    return Run(text, icon, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

}  // namespace sonvera
