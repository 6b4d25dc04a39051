#include <QApplication>

#include "AppFolder.h"
#include "CConverterApp.h"
#include "ui/MessageBoxes.h"

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sonvera"));
    sonvera::MessageBoxes messageBoxes;
    sonvera::setUserMessages(&messageBoxes);
    sonvera::CConverterApp app(sonvera::GetAppFolder());
    const int code = app.InitInstance();
    sonvera::setUserMessages(nullptr);
    return code;
}
