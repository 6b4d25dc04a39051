#include "SettingsPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/AppFolder.h"

namespace sonvera {

namespace {

std::string WithSlash(QString folder) {
    if (!folder.endsWith('/')) folder += '/';
    return folder.toStdString();
}

}  // namespace

std::string DefaultOutputFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (base.isEmpty()) base = QDir::homePath();
    return WithSlash(base) + "AUDIO_CONVERTER/";
}

std::string DefaultSettingsFilePath() {
    return SettingsFilePathFor(GetAppFolder());
}

std::string SettingsFilePathFor(const std::string &programFolder) {
    const QFileInfo folder(QString::fromStdString(programFolder));
    if (folder.isDir() && folder.isWritable()) return programFolder + "param.ini";
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)) + "param.ini";
}

}  // namespace sonvera
