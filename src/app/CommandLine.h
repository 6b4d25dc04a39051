#pragma once

#include <QString>
#include <QStringList>

namespace sonvera {

// What the program was asked to do on its command line.
struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, BadUsage };
    Action action = Action::Run;
    // The files and folders to add at start, as absolute paths in the given order.
    QStringList paths;
    // Why the command line was refused (BadUsage).
    QString error;
};

// Reads the arguments (the first is the program's name). Relative paths are
// taken from currentFolder; file: URLs become local paths.
CommandLine parseCommandLine(const QStringList &arguments, const QString &currentFolder);

// The text of --help.
QString usageText();

}  // namespace sonvera
