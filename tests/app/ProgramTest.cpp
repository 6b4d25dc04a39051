// The program's answers on its command line that need no window.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "app/CConverterApp.h"

namespace sonvera::test {
namespace {

// No display of any kind: --help and --version must not need one.
const std::map<std::string, std::string> kNoDisplay = {
    {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}};

std::string Program() { return BinDir() + "sonvera"; }

TEST(Program, VersionLoadsTheComponentLibrariesAndPrintsTheVersion) {
    const ProgramRun run = RunProgramCapturing(Program(), {"--version"}, kNoDisplay);
    EXPECT_EQ(run.exitCode, exitcode::Normal) << run.err;
    EXPECT_EQ(run.out, "Sonvera " SONVERA_TEST_VERSION "\n");
    EXPECT_EQ(run.err, "");
}

TEST(Program, VersionNamesAComponentLibraryThatIsMissing) {
    // The program and the component layer it links, without the five libraries.
    QTemporaryDir folder;
    for (const QString &name : {QStringLiteral("sonvera"), QStringLiteral("libsonvera_components.so")})
        ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDir()) + name, folder.filePath(name)));
    const std::string path = folder.path().toStdString();
    const ProgramRun run = RunProgramCapturing(path + "/sonvera", {"--version"}, kNoDisplay);
    EXPECT_EQ(run.exitCode, exitcode::RegistrationFailed);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("LoadLibrary:" + path + "/ZOVAudioDesign2.so failed!"), std::string::npos) << run.err;
}

TEST(Program, HelpNeedsNoDisplay) {
    const ProgramRun run = RunProgramCapturing(Program(), {"--help"}, kNoDisplay);
    EXPECT_EQ(run.exitCode, exitcode::Normal);
    EXPECT_EQ(run.out.rfind("Usage: sonvera [FILE_OR_FOLDER...]", 0), 0u) << run.out;
}

TEST(Program, AnUnknownOptionIsRefusedWithTheUsage) {
    // Qt reads its own options (-platform, -style, ...) first, so this one has a display.
    const ProgramRun run =
        RunProgramCapturing(Program(), {"--no-such-option", "a.wav"}, {{"QT_QPA_PLATFORM", "offscreen"}});
    EXPECT_EQ(run.exitCode, exitcode::BadUsage);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("no-such-option"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Usage: sonvera"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace sonvera::test
