/*
 * Entry point of the bench. It checks that the first argument names a subcommand, registers the
 * component libraries from the program's own folder, and hands the remaining arguments to the add
 * or convert command.
 */
#include <QCoreApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchCommands.h"
#include "app/ComponentLibraries.h"
#include "components/OutputFormats.h"

namespace {

void PrintUsage() {
    std::fprintf(stderr,
                 "usage: sonvera-bench add FILE_OR_FOLDER...\n"
                 "       sonvera-bench convert --settings PARAM_INI --out DIR [--format %s]\n"
                 "                              [--jobs N] FILE...\n",
                 sonvera::OutputFormatOptions("|", "|").c_str());
}

}  // namespace

int main(int argc, char *argv[]) {
    // The QCoreApplication is made first, so applicationDirPath and the commands' Qt event loops
    // and timers have an application to run in.
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || (args[0] != "add" && args[0] != "convert")) {
        PrintUsage();
        return sonvera::bench::kUsageError;
    }
    // The component libraries live beside the program, as for the window.
    const std::string folder = QCoreApplication::applicationDirPath().toStdString() + "/";
    if (!sonvera::RegisterComponentLibraries(folder)) return 1;

    const std::string command = args[0];
    args.erase(args.begin());
    return command == "add" ? sonvera::bench::RunAdd(args) : sonvera::bench::RunConvert(args);
}
