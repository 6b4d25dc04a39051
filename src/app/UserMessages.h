#pragma once

#include <string>

namespace sonvera {

enum class MessageIcon { None, Information, Warning, Error };

// Every message box of the program goes through this, captioned "Sonvera",
// so that tests can read and answer them.
class UserMessages {
public:
    virtual ~UserMessages() = default;
    virtual void Show(const std::string &text, MessageIcon icon) = 0;
    // OK and Cancel; true for OK.
    virtual bool AskOkCancel(const std::string &text, MessageIcon icon) = 0;
};

UserMessages &userMessages();
// Installs the implementation in use (the window's message boxes, or a test's
// recorder); nullptr goes back to writing the messages to standard error.
void setUserMessages(UserMessages *messages);

}  // namespace sonvera
