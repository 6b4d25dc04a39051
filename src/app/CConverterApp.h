#pragma once

#include <string>

namespace sonvera {

// Exit codes of the program.
namespace exitcode {
constexpr int Normal = 0;
constexpr int RegistrationFailed = 1;
constexpr int StartFailed = 2;
}  // namespace exitcode

// The application object: registers the component libraries, sets up the
// skin and runs the main window modally.
class CConverterApp {
public:
    // appFolder ends in '/'; the component libraries are loaded from there.
    explicit CConverterApp(std::string appFolder);

    // Runs the whole program; returns the process exit code: 0 only after a
    // normal close of the main window.
    int InitInstance();
    // Shuts the skin down when it was set up; returns code.
    int ExitInstance(int code);

private:
    std::string appFolder_;
    int skinFlag_ = 0;
};

}  // namespace sonvera
