/*
 * Prepares a screenshot program: it checks for its one argument, creates the output folder, points
 * settings at a param.ini in a temporary folder, and loads the component libraries and the skin.
 * It then saves grabbed widgets as image files in that output folder.
 */
#include "ScreenshotSession.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>

#include "app/ComponentLibraries.h"
#include "resources/ids.h"
#include "settings/OutputSettings.h"
#include "ui/Skin.h"

namespace sonvera::test {

int ScreenshotSession::Start(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    folder_ = QDir(QString::fromLocal8Bit(argv[1]));
    // mkpath(".") creates the named folder along with any missing parents; failure gives exit code
    // 1.
    if (!folder_.mkpath(QStringLiteral("."))) return 1;
    settings().SetFilePath(settingsFolder_.filePath(QStringLiteral("param.ini")).toStdString());
    if (!RegisterComponentLibraries(SONVERA_BIN_DIR "/")) return 1;
    skin::Init();
    skin::Load(ids::IDR_SKIN);
    skin::SetDialogScheme("Dialog");
    return 0;
}

bool ScreenshotSession::Save(QWidget &widget, const char *name, bool show) const {
    if (show) {
        widget.show();
        QApplication::setActiveWindow(&widget);
    }
    // Several event passes let layout, painting and queued events settle before the grab.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QString path = folder_.filePath(QString::fromUtf8(name));
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace sonvera::test
