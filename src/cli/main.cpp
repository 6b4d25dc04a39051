#include <sys/ioctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <csignal>
#include <cstdio>
#include <optional>

#include "CommandLineConverter.h"
#include "ConvertArguments.h"
#include "ResizeSignal.h"
#include "app/AppFolder.h"
#include "app/ComponentLibraries.h"
#include "app/StopSignals.h"
#include "app/UserMessages.h"

namespace {

constexpr int kBadUsage = 2;

void print(std::FILE *stream, const QString &text) { std::fputs(text.toLocal8Bit().constData(), stream); }

// Asked at each draw, so that a resized window gets a line of its new width.
int terminalColumns() {
    winsize size{};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Sonvera"));
    const sonvera::ConvertArguments arguments =
        sonvera::parseConvertArguments(QCoreApplication::arguments(), QDir::currentPath());
    switch (arguments.action) {
    case sonvera::ConvertArguments::Action::ShowHelp: print(stdout, sonvera::convertUsageText()); return 0;
    case sonvera::ConvertArguments::Action::BadUsage:
        print(stderr, sonvera::usageErrorText(arguments.error));
        return kBadUsage;
    default: break;
    }
    // The component libraries live beside the program, as for the window.
    if (!sonvera::RegisterComponentLibraries(sonvera::GetAppFolder())) return 1;
    if (arguments.action == sonvera::ConvertArguments::Action::ShowVersion) {
        print(stdout, QStringLiteral("sonvera-convert %1\n").arg(QStringLiteral(SONVERA_VERSION)));
        return 0;
    }

    // A reader that goes away shows as EPIPE on the next result line, and the run stops for it.
    std::signal(SIGPIPE, SIG_IGN);
    const sonvera::ProgressDisplay display =
        sonvera::progressDisplayFor(isatty(STDERR_FILENO) == 1, arguments.quiet, std::getenv("TERM"));
    sonvera::ProgressLine progress(stderr, display, terminalColumns);
    // What the component layer reports (a component that cannot be made) goes out under this program's name.
    sonvera::StderrMessages messages("sonvera-convert", [&progress] { progress.Clear(); });
    sonvera::setUserMessages(&messages);
    sonvera::CommandLineConverter converter(arguments, stdout, progress);
    int status = 0;
    {
        const sonvera::StopSignals stopSignals([&](int) { converter.RequestStop(); });
        std::optional<sonvera::ResizeSignal> resized;
        if (display == sonvera::ProgressDisplay::LineAndSummary) resized.emplace([&] { converter.RedrawProgress(); });
        status = converter.Run();
    }
    // Stopped and cleaned up: the caller learns why, as from any other program.
    std::fflush(stdout);
    if (const int signal = sonvera::StopSignals::first()) sonvera::endBySignal(signal);
    if (converter.resultsClosed()) sonvera::endBySignal(SIGPIPE);
    return status;
}
