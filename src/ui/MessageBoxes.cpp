#include "MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace sonvera {
namespace {

QMessageBox::Icon ToQt(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

int Run(const std::string &text, MessageIcon icon, QMessageBox::StandardButtons buttons) {
    QMessageBox box(ToQt(icon), QStringLiteral("Sonvera"), QString::fromStdString(text), buttons,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

}  // namespace

void MessageBoxes::Show(const std::string &text, MessageIcon icon) { Run(text, icon, QMessageBox::Ok); }

bool MessageBoxes::AskOkCancel(const std::string &text, MessageIcon icon) {
    return Run(text, icon, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

}  // namespace sonvera
