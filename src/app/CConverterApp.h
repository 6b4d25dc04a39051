#pragma once

#include <QStringList>
#include <string>

namespace sonvera {

// Exit codes of the program.
namespace exitcode {
constexpr int Normal = 0;
constexpr int RegistrationFailed = 1;
constexpr int StartFailed = 2;
constexpr int BadUsage = 3;
}  // namespace exitcode

// The application object: registers the component libraries, sets up the
// skin and runs the main window modally.
class CConverterApp {
public:
    // appFolder ends in '/'; the component libraries are loaded from there.
    explicit CConverterApp(std::string appFolder);

    // Files and folders (absolute paths) to add once the main window is up:
    // files as a drop adds them, folders as "Add Folder" walks them.
    void SetStartupPaths(const QStringList &paths) { startupPaths_ = paths; }

    // Runs the whole program; returns the process exit code: 0 only after a
    // normal close of the main window.
    int InitInstance();
    // Shuts the skin down when it was set up; returns code.
    int ExitInstance(int code);

private:
    std::string appFolder_;
    int skinFlag_ = 0;
    QStringList startupPaths_;
};

}  // namespace sonvera
