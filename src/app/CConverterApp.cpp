#include "CConverterApp.h"

#include "ComponentLibraries.h"
#include "StopSignals.h"
#include "resources/ids.h"
#include "ui/CConverterDlg.h"
#include "ui/HelpWindow.h"
#include "ui/Skin.h"

namespace sonvera {

CConverterApp::CConverterApp(std::string appFolder) : appFolder_(std::move(appFolder)) {}

int CConverterApp::InitInstance() {
    if (!RegisterComponentLibraries(appFolder_)) return ExitInstance(exitcode::RegistrationFailed);

    skin::Init();
    skin::Load(ids::IDR_SKIN);  // without a usable skin the program runs unskinned
    skinFlag_ = 1;
    skin::SetDialogScheme("Dialog");

    int code = exitcode::Normal;
    {
        // An ordinary top-level window: it blocks no other window, the help window included.
        CConverterDlg dialog;
        // A logout, a kill or Ctrl-C in the terminal closes the window as its
        // close box does, so the settings are saved and a run is asked about.
        const StopSignals stopSignals([&dialog](int) { dialog.reject(); });
        // Queued, so that the paths are added by the window's own event loop,
        // once it is initialised and shown.
        if (!startupPaths_.isEmpty())
            QMetaObject::invokeMethod(
                &dialog, [&dialog, paths = startupPaths_] { dialog.openPaths(paths); }, Qt::QueuedConnection);
        if (dialog.DoModal() < 0) code = exitcode::StartFailed;
    }
    // The help window stays open after the main window has closed.
    HelpWindow::WaitUntilClosed();
    return ExitInstance(code);
}

int CConverterApp::ExitInstance(int code) {
    if (skinFlag_ == 1) {
        skin::Exit();
        skinFlag_ = 0;
    }
    return code;
}

}  // namespace sonvera
