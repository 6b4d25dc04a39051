#pragma once

#include <functional>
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

// Writes each message as a line "PROGRAM: text" on standard error; nobody is
// there to answer a question, so it is taken as Cancel. beforeWrite runs first
// (a progress line clears itself there).
class StderrMessages : public UserMessages {
public:
    explicit StderrMessages(std::string program, std::function<void()> beforeWrite = {});
    void Show(const std::string &text, MessageIcon icon) override;
    bool AskOkCancel(const std::string &text, MessageIcon icon) override;

private:
    std::string program_;
    std::function<void()> beforeWrite_;
};

UserMessages &userMessages();
// Installs the implementation in use (the window's message boxes, or a test's
// recorder); nullptr goes back to writing the messages to standard error.
void setUserMessages(UserMessages *messages);

}  // namespace sonvera
