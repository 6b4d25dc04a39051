#include "CConverterApp.h"

#include <QApplication>
#include <QLabel>

#include "AppFolder.h"
#include "ComponentLibraries.h"
#include "components/AudioComponents.h"

namespace sonvera {

int CConverterApp::InitInstance() {
    if (!RegisterComponentLibraries(GetAppFolder())) return ExitInstance(1);
    AudioComponents components;
    if (!CreateAudioComponents(components)) return ExitInstance(1);
    QLabel window(QStringLiteral("Sonvera"));
    window.setWindowTitle(QStringLiteral("Sonvera"));
    window.show();
    return ExitInstance(QApplication::exec());
}

int CConverterApp::ExitInstance(int code) { return code; }

}  // namespace sonvera
