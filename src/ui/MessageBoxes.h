#pragma once

#include "app/UserMessages.h"

namespace sonvera {

// The program's message boxes: QMessageBox titled "Sonvera", modal to the
// main window or the dialog open on it, never to the help window.
class MessageBoxes : public UserMessages {
public:
    void Show(const std::string &text, MessageIcon icon) override;
    bool AskOkCancel(const std::string &text, MessageIcon icon) override;
};

}  // namespace sonvera
