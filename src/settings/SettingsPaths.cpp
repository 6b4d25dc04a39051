#include "SettingsPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "IniFile.h"
#include "app/AppFolder.h"

namespace sonvera {

namespace {

std::string WithSlash(QString folder) {
    if (!folder.endsWith('/')) folder += '/';
    return folder.toStdString();
}

// An installed copy says so in its app.ini. Its folder may well be writable
// (for root, or under a prefix in the home folder), but settings written
// there would belong to every user and outlive the package.
bool IsInstalledCopy(const std::string &programFolder) {
    const std::optional<IniFile> appIni = IniFile::Read(programFolder + "app.ini");
    return appIni && appIni->IntValue("main", "Installed", 0) == 1;
}

}  // namespace

std::string DefaultOutputFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (base.isEmpty()) base = QDir::homePath();
    return WithSlash(base) + "AUDIO_CONVERTER/";
}

std::string DefaultSettingsFilePath() { return SettingsFilePathFor(GetAppFolder()); }

std::string SettingsFilePathFor(const std::string &programFolder) {
    const QFileInfo folder(QString::fromStdString(programFolder));
    if (folder.isDir() && folder.isWritable() && !IsInstalledCopy(programFolder)) return programFolder + "param.ini";
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)) + "param.ini";
}

}  // namespace sonvera
