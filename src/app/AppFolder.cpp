#include "AppFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace sonvera {

std::string GetAppFolder() {
    std::string folder = QCoreApplication::applicationDirPath().toStdString();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string HelpFolderFor(const std::string &appFolder) {
    const std::string beside = appFolder + "help/";
    if (QDir(QString::fromStdString(beside)).exists()) return beside;
    // The installation's data folder relative to the program's folder, set by the build.
    return QDir::cleanPath(QString::fromStdString(appFolder) + QStringLiteral(SONVERA_DATA_FROM_APP_FOLDER "/help"))
               .toStdString() +
           '/';
}

std::string GetHelpFolder() { return HelpFolderFor(GetAppFolder()); }

}  // namespace sonvera
