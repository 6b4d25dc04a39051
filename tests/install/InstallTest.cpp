// cmake --install into a temporary root with the prefix /usr, as a package
// or a user would install: the layout, the link in bin/, the desktop files
// with their validators, and a program that runs and converts from there.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "InstallSupport.h"
#include "app/AppFolder.h"
#include "app/AppIdentity.h"
#include "components/OutputFormats.h"
#include "jobs/SourceType.h"
#include "settings/SettingsPaths.h"

namespace sonvera::test {
namespace {

class InstalledTree : public ::testing::Test {
protected:
    // One installation per test program.
    static void SetUpTestSuite() {
        root_ = std::make_unique<QTemporaryDir>();
        const ProgramRun run = RunProgramCapturing(
            SONVERA_TEST_CMAKE, {"--install", SONVERA_TEST_BUILD_DIR, "--prefix", "/usr"}, {{"DESTDIR", Root()}});
        installError_ = run.exitCode == 0 ? "" : "cmake --install failed: " + run.out + run.err;
    }
    static void TearDownTestSuite() { root_.reset(); }
    void SetUp() override { ASSERT_EQ(installError_, ""); }

    static std::string Root() { return root_->path().toStdString(); }
    // A path under the prefix, e.g. Usr("bin/sonvera").
    static std::string Usr(const std::string &relative) { return Root() + "/usr/" + relative; }
    static std::string AppFolder() { return Usr(AppDir()) + "/"; }
    static std::string DesktopFile() { return Usr(SONVERA_TEST_DATADIR "/applications/") + AppId() + ".desktop"; }
    static std::string MetainfoFile() { return Usr(SONVERA_TEST_DATADIR "/metainfo/") + AppId() + ".metainfo.xml"; }

private:
    static inline std::unique_ptr<QTemporaryDir> root_;
    static inline std::string installError_;
};

TEST_F(InstalledTree, HoldsTheProgramItsLibrariesHelpAndDesktopFilesAndNothingElse) {
    EXPECT_EQ(FilesUnder(Root()), ExpectedInstalledFiles());
}

TEST_F(InstalledTree, ProgramStartsThroughItsLinkAndFindsItsLibraries) {
    const QFileInfo link(QString::fromStdString(Usr(SONVERA_TEST_BINDIR "/sonvera")));
    ASSERT_TRUE(link.isSymLink());
    // Relative, so that the tree works wherever it is unpacked.
    EXPECT_TRUE(std::filesystem::read_symlink(link.filePath().toStdString()).is_relative());
    EXPECT_EQ(link.canonicalFilePath(), QFileInfo(QString::fromStdString(AppFolder() + "sonvera")).canonicalFilePath());

    const ProgramRun run =
        RunProgramCapturing(link.filePath().toStdString(), {"--version"}, {{"LD_LIBRARY_PATH", ""}, {"DISPLAY", ""}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Sonvera " SONVERA_TEST_VERSION "\n");

    // The build folder is not where the libraries come from.
    if (!HaveProgram("readelf")) GTEST_SKIP() << "readelf (binutils) is not installed";
    for (const std::string &file : ElfFilesIn(AppFolder())) EXPECT_EQ(RunPath(file), "$ORIGIN") << file;
}

TEST_F(InstalledTree, CommandLineConverterConvertsThroughItsLink) {
    QTemporaryDir work;
    const std::string folder = work.path().toStdString();
    MakeTone(folder + "/source.wav", 1, 44100, 2);
    const std::string link = Usr(SONVERA_TEST_BINDIR "/sonvera-convert");
    ASSERT_TRUE(std::filesystem::read_symlink(link).is_relative());
    // With no saved settings at all (a fresh home), the defaults apply.
    const ProgramRun run = RunProgramCapturing(link, {"--out", folder + "/out", folder + "/source.wav"},
                                               {{"LD_LIBRARY_PATH", ""}, {"HOME", folder}, {"XDG_CONFIG_HOME", ""}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "OK\t" + folder + "/source.wav\t" + folder + "/out/source.mp3\n");
    const ProbeResult output = Probe(folder + "/out/source.mp3");
    EXPECT_EQ(output.codec, "mp3");
    EXPECT_NEAR(output.duration, 1.0, 0.1);
    EXPECT_FALSE(std::filesystem::exists(folder + "/.config/Sonvera/param.ini")) << "settings are only read";
}

TEST_F(InstalledTree, ComponentLibrariesConvert) {
    QTemporaryDir work;
    const ProbeResult output = ConvertWithComponentsOf(AppFolder(), work.path().toStdString());
    ASSERT_TRUE(output.ok);
    EXPECT_EQ(output.codec, "mp3");
    EXPECT_EQ(output.sampleRate, 44100);
    EXPECT_EQ(output.channels, 2);
    EXPECT_NEAR(output.duration, 1.0, 0.1);
}

// The pages are shared data, apart from the program; the program finds them
// there, and beside itself when it runs from the build folder.
TEST_F(InstalledTree, ProgramFindsTheHelpPagesInTheSharedDataFolder) {
    const std::string expected = Usr(HelpDir()) + "/";
    EXPECT_EQ(expected.rfind(Usr(SONVERA_TEST_DATADIR "/sonvera/"), 0), 0u) << expected;
    EXPECT_EQ(HelpFolderFor(AppFolder()), expected);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(HelpFolderFor(AppFolder()) + "Overview.htm")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(AppFolder() + "help")));

    const std::string buildFolder = SONVERA_TEST_BUILD_DIR "/bin/";
    EXPECT_EQ(HelpFolderFor(buildFolder), buildFolder + "help/");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(HelpFolderFor(buildFolder) + "Overview.htm")));
}

TEST_F(InstalledTree, SettingsGoToTheUsersConfigurationFolderEvenWhereTheProgramMayWrite) {
    QCoreApplication::setApplicationName(QStringLiteral("Sonvera"));
    const std::string userSettings =
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString() + "/param.ini";
    EXPECT_TRUE(QFileInfo(QString::fromStdString(AppFolder())).isWritable()) << "the case worth checking";
    EXPECT_EQ(SettingsFilePathFor(AppFolder()), userSettings);
    EXPECT_NE(userSettings.find("/Sonvera/param.ini"), std::string::npos) << userSettings;
}

// The desktop entry's keys (its one group).
std::map<std::string, std::string> DesktopEntry(const std::string &path) {
    std::map<std::string, std::string> keys;
    const std::string text = ReadBytes(path);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (const std::size_t equals = line.find('='); equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
        start = end + 1;
    }
    return keys;
}

TEST_F(InstalledTree, DesktopEntryIsValidAndOffersToOpenEverySourceType) {
    const std::map<std::string, std::string> entry = DesktopEntry(DesktopFile());
    EXPECT_EQ(entry.at("Exec"), "sonvera %F");  // local paths, several at once
    EXPECT_EQ(entry.at("TryExec"), "sonvera");
    // A window is matched to the entry by its app id (Wayland) or the class of
    // its WM_CLASS (X11), which Qt takes from these names.
    EXPECT_EQ(AppId(), identity::kDesktopFileName);
    EXPECT_EQ(entry.at("StartupWMClass"), identity::kApplicationName);
    EXPECT_TRUE(QFile::exists(
        QString::fromStdString(Usr(SONVERA_TEST_DATADIR "/icons/hicolor/scalable/apps/") + entry.at("Icon") + ".svg")));

    // What a file manager knows each supported extension as must be offered.
    const QStringList offered = QString::fromStdString(entry.at("MimeType")).split(';', Qt::SkipEmptyParts);
    const QMimeDatabase mimeTypes;
    for (const char *extension : {"mp3", "mp2", "wav", "wma", "ogg", "avi", "mpc", "mp+", "flac", "oga", "opus", "m4a",
                                  "mp4", "wv", "aif", "aiff", "aifc", "ape"}) {
        bool covered = false;
        for (const QMimeType &type : mimeTypes.mimeTypesForFileName(QStringLiteral("a.") + extension))
            covered = covered || offered.contains(type.name());
        EXPECT_TRUE(covered) << "." << extension;
    }
    // .mp1 has no name pattern in the shared MIME database; such files are
    // recognised by their content as audio/mpeg, which is offered.

    // And the other way round: a file the entry claims is one the window adds.
    for (const QString &offeredType : offered) {
        const QMimeType type = mimeTypes.mimeTypeForName(offeredType);
        ASSERT_TRUE(type.isValid()) << offeredType.toStdString();
        for (const QString &suffix : type.suffixes())
            EXPECT_NE(ClassifySourceType("a." + suffix.toStdString()), "UNSUPPORT")
                << offeredType.toStdString() << " claims ." << suffix.toStdString();
    }

    if (!HaveProgram("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is missing";
    const ProgramRun validation = RunProgramCapturing("desktop-file-validate", {DesktopFile()});
    EXPECT_EQ(validation.exitCode, 0) << validation.out << validation.err;
    EXPECT_EQ(validation.out + validation.err, "");
}

TEST_F(InstalledTree, MetainfoIsValidAndDescribesThisRelease) {
    QFile file(QString::fromStdString(MetainfoFile()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::map<std::string, std::string> firstText;  // element name → text of its first occurrence
    std::string newestRelease;
    std::vector<std::string> binaries;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const std::string name = xml.name().toString().toStdString();
        if (name == "release" && newestRelease.empty())
            newestRelease = xml.attributes().value(QStringLiteral("version")).toString().toStdString();
        if (name == "binary") binaries.push_back(xml.readElementText().toStdString());
        if (name == "id" || name == "launchable" || name == "image" || name == "url")
            firstText.emplace(name, xml.readElementText().toStdString());
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(firstText["id"], AppId());
    EXPECT_EQ(firstText["launchable"], AppId() + ".desktop");
    EXPECT_EQ(newestRelease, SONVERA_TEST_VERSION) << "the release list starts with this version";
    EXPECT_EQ(firstText["image"].rfind(firstText["url"], 0), 0u) << "the screenshot lies on the homepage";
    // Both commands, so that software centres find the package by either.
    EXPECT_EQ(binaries, (std::vector<std::string>{"sonvera", "sonvera-convert"}));
    for (const std::string &binary : binaries)
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(Usr(SONVERA_TEST_BINDIR "/") + binary))) << binary;

    if (!HaveProgram("appstreamcli")) GTEST_SKIP() << "appstreamcli (appstream) is missing";
    const ProgramRun validation = RunProgramCapturing("appstreamcli", {"validate", "--no-net", MetainfoFile()});
    EXPECT_EQ(validation.exitCode, 0) << validation.out << validation.err;
}

// The texts a user reads before starting the program keep up with the formats.
TEST_F(InstalledTree, EveryDescriptionNamesEveryOutputFormat) {
    const std::map<std::string, std::string> texts = {
        {"desktop entry", DesktopEntry(DesktopFile()).at("Comment")},
        {"metainfo", ReadBytes(MetainfoFile())},
        {"sonvera(1)", Gunzipped(Usr(SONVERA_TEST_MANDIR "/man1/sonvera.1.gz"))},
        {"sonvera-convert(1)", Gunzipped(Usr(SONVERA_TEST_MANDIR "/man1/sonvera-convert.1.gz"))},
        {"help overview", ReadBytes(Usr(HelpDir() + "/Overview.htm"))},
    };
    for (const auto &[where, text] : texts)
        for (const OutputFormatInfo &format : kOutputFormats)
            EXPECT_TRUE(QString::fromStdString(text).contains(QLatin1String(format.name), Qt::CaseInsensitive))
                << where << " does not name " << format.name;
}

TEST_F(InstalledTree, IconIsRenderedAtEverySize) {
    for (const char *size : {"16", "22", "24", "32", "48", "64", "128", "256"}) {
        const std::string path =
            Usr(SONVERA_TEST_DATADIR "/icons/hicolor/") + size + "x" + size + "/apps/" + AppId() + ".png";
        const QSize pixels = QImageReader(QString::fromStdString(path)).size();
        EXPECT_EQ(pixels, QSize(std::stoi(size), std::stoi(size))) << path;
    }
}

}  // namespace
}  // namespace sonvera::test
