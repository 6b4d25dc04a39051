#include <QApplication>

#include "CConverterApp.h"

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sonvera"));
    sonvera::CConverterApp app;
    return app.InitInstance();
}
