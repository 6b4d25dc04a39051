#include "UserMessages.h"

#include <cstdio>

namespace sonvera {
namespace {

class StderrMessages : public UserMessages {
public:
    void Show(const std::string &text, MessageIcon) override {
        std::fprintf(stderr, "Sonvera: %s\n", text.c_str());
    }
    bool AskOkCancel(const std::string &text, MessageIcon icon) override {
        Show(text, icon);
        return false;
    }
};

StderrMessages fallbackMessages;
UserMessages *current = &fallbackMessages;

}  // namespace

UserMessages &userMessages() { return *current; }

void setUserMessages(UserMessages *messages) { current = messages ? messages : &fallbackMessages; }

}  // namespace sonvera
