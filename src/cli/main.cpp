#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "CommandLineConverter.h"
#include "ConvertArguments.h"
#include "app/AppFolder.h"
#include "app/ComponentLibraries.h"
#include "app/StopSignals.h"
#include "app/UserMessages.h"

namespace {

constexpr int kBadUsage = 2;

void print(std::FILE *stream, const QString &text) { std::fputs(text.toLocal8Bit().constData(), stream); }

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Sonvera"));
    const sonvera::ConvertArguments arguments =
        sonvera::parseConvertArguments(QCoreApplication::arguments(), QDir::currentPath());
    switch (arguments.action) {
    case sonvera::ConvertArguments::Action::ShowHelp: print(stdout, sonvera::convertUsageText()); return 0;
    case sonvera::ConvertArguments::Action::BadUsage:
        print(stderr, QStringLiteral("sonvera-convert: %1\n\n%2").arg(arguments.error, sonvera::convertUsageText()));
        return kBadUsage;
    default: break;
    }
    // The component libraries live beside the program, as for the window.
    if (!sonvera::RegisterComponentLibraries(sonvera::GetAppFolder())) return 1;
    if (arguments.action == sonvera::ConvertArguments::Action::ShowVersion) {
        print(stdout, QStringLiteral("sonvera-convert %1\n").arg(QStringLiteral(SONVERA_VERSION)));
        return 0;
    }

    sonvera::ProgressLine progress(stderr, isatty(STDERR_FILENO) == 1);
    // What the component layer reports (a component that cannot be made) goes out under this program's name.
    sonvera::StderrMessages messages("sonvera-convert", [&progress] { progress.Clear(); });
    sonvera::setUserMessages(&messages);
    sonvera::CommandLineConverter converter(arguments, stdout, progress);
    const sonvera::StopSignals stopSignals([&](int) { converter.RequestStop(); });
    return converter.Run();
}
