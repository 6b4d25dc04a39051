#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "components/OutputFormats.h"

namespace sonvera {

// What sonvera-convert was asked to do. Options override the saved settings
// for this run only.
struct ConvertArguments {
    enum class Action { Convert, ShowHelp, ShowVersion, BadUsage };
    Action action = Action::Convert;
    QString settingsPath;                // empty: the window's param.ini
    std::optional<OutputFormat> format;  // unset: the saved format
    QString outputFolder;                // empty: the saved output folder
    std::optional<int> jobsAtOnce;
    std::optional<bool> keepFolderTree;  // unset: the saved setting
    bool nullSeparated = false;          // -0: every field ends in NUL, nothing quoted
    bool quiet = false;                  // no progress line
    QStringList paths;                   // absolute, in the given order
    QString error;                       // why the arguments were refused (BadUsage)
};

// Reads the arguments (the first is the program's name); relative paths are
// taken from currentFolder.
ConvertArguments parseConvertArguments(const QStringList &arguments, const QString &currentFolder);

// The format of a --format value ("mp3"), if there is one.
std::optional<OutputFormat> outputFormatNamed(const QString &name);

QString convertUsageText();

}  // namespace sonvera
