#pragma once

namespace sonvera {

// The application object: registers the component libraries, sets up the
// skin and runs the main window.
class CConverterApp {
public:
    // Runs the whole program; returns the process exit code (0 only after a
    // normal close of the main window).
    int InitInstance();
    int ExitInstance(int code);

private:
    int skinFlag_ = 0;
};

}  // namespace sonvera
