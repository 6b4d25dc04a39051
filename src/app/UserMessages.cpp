/*
 * Writes messages to standard error and holds the UserMessages implementation in use. It starts as
 * a stderr writer captioned Sonvera.
 */
#include "UserMessages.h"

#include <cstdio>
#include <utility>

namespace sonvera {

StderrMessages::StderrMessages(std::string program, std::function<void()> beforeWrite)
    : program_(std::move(program)), beforeWrite_(std::move(beforeWrite)) {}

void StderrMessages::Show(const std::string &text, MessageIcon) {
    if (beforeWrite_) beforeWrite_();
    std::fprintf(stderr, "%s: %s\n", program_.c_str(), text.c_str());
}

bool StderrMessages::AskOkCancel(const std::string &text, MessageIcon icon) {
    Show(text, icon);
    return false;
}

namespace {

StderrMessages fallbackMessages("Sonvera");
UserMessages *current = &fallbackMessages;

}  // namespace

UserMessages &userMessages() { return *current; }

// A null pointer restores the fallback, so userMessages() never dereferences null.
void setUserMessages(UserMessages *messages) { current = messages ? messages : &fallbackMessages; }

}  // namespace sonvera
