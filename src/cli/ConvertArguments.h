#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace sonvera {

// What sonvera-convert was asked to do. Options override the saved settings
// for this run only.
struct ConvertArguments {
    enum class Action { Convert, ShowHelp, ShowVersion, BadUsage };
    Action action = Action::Convert;
    QString settingsPath;  // empty: the window's param.ini
    std::optional<int> formatItem;
    QString outputFolder;  // empty: the saved output folder
    std::optional<int> jobsAtOnce;
    std::optional<bool> keepFolderTree;  // unset: the saved setting
    QStringList paths;                   // absolute, in the given order
    QString error;                       // why the arguments were refused (BadUsage)
};

// Reads the arguments (the first is the program's name); relative paths are
// taken from currentFolder.
ConvertArguments parseConvertArguments(const QStringList &arguments, const QString &currentFolder);

// The format selector's item for a format name ("mp3" -> 0), if there is one.
std::optional<int> formatItemNamed(const QString &name);

QString convertUsageText();

}  // namespace sonvera
