#include "WindowModal.h"

#include <QDialog>

namespace sonvera {

int ExecWindowModal(QDialog &dialog) {
    // exec() makes a dialog application-modal unless a modality was set before.
    dialog.setWindowModality(Qt::WindowModal);
    return dialog.exec();
}

}  // namespace sonvera
