#include <QCoreApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchCommands.h"
#include "app/ComponentLibraries.h"

namespace {

const char *const kUsage =
    "usage: sonvera-bench add FILE_OR_FOLDER...\n"
    "       sonvera-bench convert --settings PARAM_INI --out DIR [--format mp3|wma|wav|ogg|mp2]\n"
    "                              [--jobs N] FILE...\n";

}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || (args[0] != "add" && args[0] != "convert")) {
        std::fputs(kUsage, stderr);
        return sonvera::bench::kUsageError;
    }
    // The component libraries live beside the program, as for the window.
    const std::string folder = QCoreApplication::applicationDirPath().toStdString() + "/";
    if (!sonvera::RegisterComponentLibraries(folder)) return 1;

    const std::string command = args[0];
    args.erase(args.begin());
    return command == "add" ? sonvera::bench::RunAdd(args) : sonvera::bench::RunConvert(args);
}
