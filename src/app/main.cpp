#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "AppFolder.h"
#include "AppIdentity.h"
#include "CConverterApp.h"
#include "CommandLine.h"
#include "ComponentLibraries.h"
#include "ui/MessageBoxes.h"

namespace {

using sonvera::CommandLine;

void print(std::FILE *stream, const QString &text) { std::fputs(text.toLocal8Bit().constData(), stream); }

// The answers that end the program before any window: help, version, usage errors.
int answerWithoutWindow(const CommandLine &commandLine) {
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp: print(stdout, sonvera::usageText()); return sonvera::exitcode::Normal;
    case CommandLine::Action::ShowVersion:
        // Loading the component libraries first makes --version a check of
        // the installation: a missing library is named on standard error.
        if (!sonvera::RegisterComponentLibraries(sonvera::GetAppFolder())) return sonvera::exitcode::RegistrationFailed;
        print(stdout, QStringLiteral("Sonvera %1\n").arg(QStringLiteral(SONVERA_VERSION)));
        return sonvera::exitcode::Normal;
    default:
        print(stderr, QStringLiteral("sonvera: %1\n\n%2").arg(commandLine.error, sonvera::usageText()));
        return sonvera::exitcode::BadUsage;
    }
}

CommandLine parse(const QStringList &arguments) { return sonvera::parseCommandLine(arguments, QDir::currentPath()); }

}  // namespace

int main(int argc, char **argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QFile::decodeName(argv[i]);
    const CommandLine early = parse(arguments);
    if (early.action == CommandLine::Action::ShowHelp || early.action == CommandLine::Action::ShowVersion) {
        QCoreApplication application(argc, argv);
        return answerWithoutWindow(early);
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(sonvera::identity::kApplicationName));
    // Ties the windows to the installed desktop entry and its icon (Wayland's app id).
    QGuiApplication::setDesktopFileName(QString::fromLatin1(sonvera::identity::kDesktopFileName));
    // Qt has taken its own options (-platform, -style, ...) out of the arguments by now.
    const CommandLine commandLine = parse(QApplication::arguments());
    if (commandLine.action != CommandLine::Action::Run) return answerWithoutWindow(commandLine);

    sonvera::MessageBoxes messageBoxes;
    sonvera::setUserMessages(&messageBoxes);
    sonvera::CConverterApp app(sonvera::GetAppFolder());
    app.SetStartupPaths(commandLine.paths);
    const int code = app.InitInstance();
    sonvera::setUserMessages(nullptr);
    return code;
}
