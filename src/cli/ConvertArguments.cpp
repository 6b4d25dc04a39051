#include "ConvertArguments.h"

#include <QCommandLineParser>
#include <QDir>

#include "components/OutputFormats.h"
#include "settings/OutputSettings.h"

namespace sonvera {

namespace {

QString formatOptions() { return QString::fromStdString(OutputFormatOptions(", ", " or ")); }

}  // namespace

std::optional<OutputFormat> outputFormatNamed(const QString &name) {
    const OutputFormatInfo *format = OutputFormatWithOption(name.toLower().toStdString());
    if (!format) return std::nullopt;
    return format->format;
}

ConvertArguments parseConvertArguments(const QStringList &arguments, const QString &currentFolder) {
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption settingsFile(QStringLiteral("settings"), QString(), QStringLiteral("PARAM_INI"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("FORMAT"));
    const QCommandLineOption out(QStringLiteral("out"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption jobs(QStringLiteral("jobs"), QString(), QStringLiteral("N"));
    const QCommandLineOption keepTree(QStringLiteral("keep-tree"), QString());
    const QCommandLineOption noKeepTree(QStringLiteral("no-keep-tree"), QString());
    const QCommandLineOption nullSeparated({QStringLiteral("0"), QStringLiteral("null")}, QString());
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")}, QString());
    parser.addOptions({help, version, settingsFile, format, out, jobs, keepTree, noKeepTree, nullSeparated, quiet});

    ConvertArguments result;
    const auto refuse = [&result](const QString &error) {
        result.action = ConvertArguments::Action::BadUsage;
        result.error = error;
        return result;
    };
    if (!parser.parse(arguments)) return refuse(parser.errorText());
    if (parser.isSet(help)) {
        result.action = ConvertArguments::Action::ShowHelp;
        return result;
    }
    if (parser.isSet(version)) {
        result.action = ConvertArguments::Action::ShowVersion;
        return result;
    }

    const QDir folder(currentFolder);
    if (parser.isSet(settingsFile)) {
        result.settingsPath = QDir::cleanPath(folder.absoluteFilePath(parser.value(settingsFile)));
        if (!QFileInfo(result.settingsPath).isFile())
            return refuse(QStringLiteral("no settings file \"%1\"").arg(result.settingsPath));
    }
    if (parser.isSet(format)) {
        result.format = outputFormatNamed(parser.value(format));
        if (!result.format)
            return refuse(QStringLiteral("unknown format \"%1\" (%2)").arg(parser.value(format), formatOptions()));
    }
    if (parser.isSet(out)) {
        if (parser.value(out).isEmpty()) return refuse(QStringLiteral("--out needs a folder"));
        result.outputFolder = QDir::cleanPath(folder.absoluteFilePath(parser.value(out)));
    }
    if (parser.isSet(jobs)) {
        bool number = false;
        const int count = parser.value(jobs).toInt(&number);
        if (!number || count < 1 || count > kMaxJobsAtOnce)
            return refuse(QStringLiteral("--jobs takes a number from 1 to %1").arg(kMaxJobsAtOnce));
        result.jobsAtOnce = count;
    }
    if (parser.isSet(keepTree) && parser.isSet(noKeepTree))
        return refuse(QStringLiteral("--keep-tree and --no-keep-tree exclude each other"));
    if (parser.isSet(keepTree) || parser.isSet(noKeepTree)) result.keepFolderTree = parser.isSet(keepTree);
    result.nullSeparated = parser.isSet(nullSeparated);
    result.quiet = parser.isSet(quiet);
    for (const QString &argument : parser.positionalArguments())
        if (!argument.isEmpty()) result.paths << QDir::cleanPath(folder.absoluteFilePath(argument));
    if (result.paths.isEmpty()) return refuse(QStringLiteral("no files or folders to convert"));
    return result;
}

QString convertUsageText() {
    return QStringLiteral(
               "Usage: sonvera-convert [OPTION...] FILE_OR_FOLDER...\n"
               "\n"
               "Converts the files with the settings of Sonvera's window: format, encoder\n"
               "parameters, output folder and naming rule. Folders are walked as \"Add Folder\"\n"
               "walks them, leaving out the output folder. Each job, and each file or folder\n"
               "that cannot be added, prints one line on standard output:\n"
               "  OK<tab>SOURCE<tab>OUTPUT   or   X<tab>SOURCE<tab>REASON\n"
               "A field holding a tab, a newline or another control character is quoted as\n"
               "$'...' with backslash escapes, as bash reads it; with -0 nothing is quoted and\n"
               "each field ends with a NUL byte instead, three fields a record.\n"
               "\n"
               "  --settings PARAM_INI  read the settings from this file instead of the window's\n"
               "  --format FORMAT       %1\n"
               "  --out DIR             the output folder\n"
               "  --jobs N              jobs converted at once (default: the saved setting, or\n"
               "                        one per core)\n"
               "  --keep-tree           keep the folders of the given folders below the output\n"
               "                        folder: DIR/Artist/Album/track.mp3 converts to\n"
               "                        OUT/Artist/Album/track.ogg (files given on their own\n"
               "                        go to OUT itself)\n"
               "  --no-keep-tree        put every output in the output folder itself\n"
               "                        (default: the saved setting, off unless chosen)\n"
               "  -0, --null            end each field of the result lines with a NUL byte\n"
               "  -q, --quiet           no progress line and no summary on standard error\n"
               "                        (shown only on a terminal)\n"
               "  -h, --help            show this text\n"
               "  -v, --version         print the version once the component libraries have loaded\n"
               "\n"
               "Options apply to this run only; the settings file is never changed.\n"
               "Ctrl-C stops as the window's Stop does: no partial output is left behind.\n"
               "Stopped by a signal, or by a closed standard output (SIGPIPE), the program\n"
               "cleans up and then ends by that signal.\n"
               "Exit status: 0 when every job is OK, 1 when some failed or were stopped,\n"
               "2 on bad usage.\n")
        .arg(formatOptions());
}

}  // namespace sonvera
