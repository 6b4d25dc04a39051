// The program's answers on its command line that need no window.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "app/CConverterApp.h"

namespace sonvera::test {
namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

enum class Display { None, Offscreen };

Outcome Launch(const QString &program, const QStringList &arguments, Display display = Display::None) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (display == Display::None)
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    else
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.closeWriteChannel();
    Outcome outcome;
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) return outcome;
    outcome.exitCode = process.exitCode();
    outcome.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    outcome.err = QString::fromLocal8Bit(process.readAllStandardError());
    return outcome;
}

QString Program() { return QString::fromStdString(BinDir() + "sonvera"); }

TEST(Program, VersionLoadsTheComponentLibrariesAndPrintsTheVersion) {
    const Outcome outcome = Launch(Program(), {QStringLiteral("--version")});
    EXPECT_EQ(outcome.exitCode, exitcode::Normal) << outcome.err.toStdString();
    EXPECT_EQ(outcome.out, QStringLiteral("Sonvera " SONVERA_TEST_VERSION "\n"));
    EXPECT_TRUE(outcome.err.isEmpty()) << outcome.err.toStdString();
}

TEST(Program, VersionNamesAComponentLibraryThatIsMissing) {
    // The program and the component layer it links, without the five libraries.
    QTemporaryDir folder;
    for (const QString &name : {QStringLiteral("sonvera"), QStringLiteral("libsonvera_components.so")})
        ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDir()) + name, folder.filePath(name)));
    const Outcome outcome = Launch(folder.filePath(QStringLiteral("sonvera")), {QStringLiteral("--version")});
    EXPECT_EQ(outcome.exitCode, exitcode::RegistrationFailed);
    EXPECT_TRUE(outcome.out.isEmpty());
    EXPECT_TRUE(outcome.err.contains(QStringLiteral("LoadLibrary:") + folder.path() + "/ZOVAudioDesign2.so failed!"))
        << outcome.err.toStdString();
}

TEST(Program, HelpNeedsNoDisplay) {
    const Outcome help = Launch(Program(), {QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, exitcode::Normal);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: sonvera [FILE_OR_FOLDER...]"))) << help.out.toStdString();
}

TEST(Program, AnUnknownOptionIsRefusedWithTheUsage) {
    // Qt reads its own options (-platform, -style, ...) first, so this one has a display.
    const Outcome outcome =
        Launch(Program(), {QStringLiteral("--no-such-option"), QStringLiteral("a.wav")}, Display::Offscreen);
    EXPECT_EQ(outcome.exitCode, exitcode::BadUsage);
    EXPECT_TRUE(outcome.out.isEmpty());
    EXPECT_TRUE(outcome.err.contains(QStringLiteral("no-such-option"))) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains(QStringLiteral("Usage: sonvera"))) << outcome.err.toStdString();
}

}  // namespace
}  // namespace sonvera::test
