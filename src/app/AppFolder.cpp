#include "AppFolder.h"

#include <QCoreApplication>

namespace sonvera {

std::string GetAppFolder() {
    std::string folder = QCoreApplication::applicationDirPath().toStdString();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace sonvera
