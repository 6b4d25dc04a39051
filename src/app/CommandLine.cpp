/*
 * Parses the arguments into an action and absolute paths, and holds the --help text. A parse error
 * returns at once; otherwise help wins over version, and paths are still collected for every
 * action.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QDir>
#include <QUrl>

namespace sonvera {

namespace {

// A file: URL that is not local, such as one with a host, falls through and is handled as a path
// string.
QString absolutePath(const QString &argument, const QDir &currentFolder) {
    // A desktop that passes URLs (%U) rather than paths still opens local files.
    if (argument.startsWith(QLatin1String("file:"))) {
        const QUrl url(argument);
        if (url.isLocalFile()) return url.toLocalFile();
    }
    return QDir::cleanPath(currentFolder.absoluteFilePath(argument));
}

}  // namespace

CommandLine parseCommandLine(const QStringList &arguments, const QString &currentFolder) {
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    parser.addOption(help);
    parser.addOption(version);

    CommandLine result;
    // Unknown options fail here with the parser's error text; after "--" every argument is
    // positional.
    if (!parser.parse(arguments)) {
        result.action = CommandLine::Action::BadUsage;
        result.error = parser.errorText();
        return result;
    }
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::ShowHelp;
    } else if (parser.isSet(version)) {
        result.action = CommandLine::Action::ShowVersion;
    }
    const QDir folder(currentFolder);
    for (const QString &argument : parser.positionalArguments())
        if (!argument.isEmpty()) result.paths << absolutePath(argument, folder);
    return result;
}

QString usageText() {
    return QStringLiteral(
        "Usage: sonvera [FILE_OR_FOLDER...]\n"
        "\n"
        "Starts Sonvera with the given files in the job list, as if they had been\n"
        "dropped on the window; folders are walked as \"Add Folder\" walks them.\n"
        "Every start opens a window of its own.\n"
        "\n"
        "  -h, --help     show this text\n"
        "  -v, --version  print the version once the component libraries have loaded\n"
        "  --             the arguments that follow are paths, even when they start with '-'\n");
}

}  // namespace sonvera
