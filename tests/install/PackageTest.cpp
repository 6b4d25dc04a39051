// cpack -G DEB: the control fields, the contents, and the program as the
// package ships it (stripped) starting and converting once unpacked.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "InstallSupport.h"
#include "app/AppFolder.h"
#include "components/OutputFormats.h"

namespace sonvera::test {
namespace {

QString Trimmed(const std::string &text) { return QString::fromStdString(text).trimmed(); }

// Where the dynamic loader finds each library a file needs, as ldd shows it.
std::map<std::string, std::string> LoadedFrom(const std::string &elfFile) {
    std::map<std::string, std::string> paths;
    const ProgramRun run = RunProgramCapturing("ldd", {elfFile});
    for (const QString &line : QString::fromStdString(run.out).split('\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.simplified().split(' ');  // "libm.so.6 => /lib/.../libm.so.6 (0x...)"
        if (parts.size() >= 3 && parts[1] == QStringLiteral("=>"))
            paths[parts[0].toStdString()] = parts[2].toStdString();
        else if (parts[0].startsWith('/'))  // the loader itself: "/lib64/ld-linux-x86-64.so.2 (0x...)"
            paths[parts[0].section('/', -1).toStdString()] = parts[0].toStdString();
    }
    return paths;
}

// The installed package that holds each file, found under its path or, where
// /lib is a link to /usr/lib, under its real path ("" when none holds it).
std::map<std::string, std::string> PackagesOwning(const std::set<std::string> &paths) {
    std::vector<std::string> arguments = {"--search"};
    for (const std::string &path : paths) {
        arguments.push_back(path);
        arguments.push_back(QFileInfo(QString::fromStdString(path)).canonicalFilePath().toStdString());
    }
    std::map<std::string, std::string> owners;  // "libfoo1:amd64: /usr/lib/x86_64-linux-gnu/libfoo.so.1"
    for (const QString &line : QString::fromStdString(RunProgramCapturing("dpkg", arguments).out).split('\n'))
        owners.emplace(line.section(QStringLiteral(": "), -1).toStdString(), line.section(':', 0, 0).toStdString());
    std::map<std::string, std::string> result;
    for (const std::string &path : paths) {
        const std::string real = QFileInfo(QString::fromStdString(path)).canonicalFilePath().toStdString();
        result[path] = owners.count(path) ? owners[path] : owners[real];
    }
    return result;
}

// Every package the given ones depend on directly (a library's files may lie
// in a package of their own that the one named in its shlibs file pulls in).
std::set<std::string> DirectDependenciesOf(const std::set<std::string> &packages) {
    std::vector<std::string> arguments = {"--show", "--showformat=${Depends}\n"};
    arguments.insert(arguments.end(), packages.begin(), packages.end());
    std::set<std::string> dependencies;
    const QString text = QString::fromStdString(RunProgramCapturing("dpkg-query", arguments).out);
    for (const QString &alternative : text.split(QRegularExpression(QStringLiteral("[,|\n]")), Qt::SkipEmptyParts))
        dependencies.insert(alternative.trimmed().section(' ', 0, 0).section(':', 0, 0).toStdString());
    return dependencies;
}

class DebianPackage : public ::testing::Test {
protected:
    // One package per test program.
    static void SetUpTestSuite() {
        for (const char *tool : {"dpkg-deb", "dpkg-shlibdeps"})
            if (!HaveProgram(tool)) {
                missingTool_ = tool;
                return;
            }
        folder_ = std::make_unique<QTemporaryDir>();
        const ProgramRun run = RunProgramCapturing(
            SONVERA_TEST_CPACK, {"-G", "DEB", "--config", SONVERA_TEST_BUILD_DIR "/CPackConfig.cmake", "-B",
                                 folder_->path().toStdString()});
        const QStringList packages = QDir(folder_->path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
        if (run.exitCode != 0 || packages.size() != 1) {
            packageError_ = "cpack failed: " + run.out + run.err;
            return;
        }
        package_ = folder_->filePath(packages.front()).toStdString();
    }
    static void TearDownTestSuite() { folder_.reset(); }
    void SetUp() override {
        if (!missingTool_.empty()) GTEST_SKIP() << missingTool_ << " (dpkg-dev) is not installed";
        ASSERT_EQ(packageError_, "");
    }

    static std::string Field(const std::string &name) {
        return Trimmed(RunProgramCapturing("dpkg-deb", {"--field", package_, name}).out).toStdString();
    }
    // Unpacks the package into a new folder under the suite's folder.
    static std::string Extracted() {
        const std::string root = folder_->path().toStdString() + "/root";
        const ProgramRun run = RunProgramCapturing("dpkg-deb", {"--extract", package_, root});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return root;
    }

    static inline std::unique_ptr<QTemporaryDir> folder_;
    static inline std::string package_;
    static inline std::string missingTool_;
    static inline std::string packageError_;
};

TEST_F(DebianPackage, ControlFieldsAndContents) {
    EXPECT_EQ(Field("Package"), "sonvera");
    EXPECT_EQ(Field("Version"), SONVERA_TEST_VERSION);
    EXPECT_EQ(Field("Architecture"), Trimmed(RunProgramCapturing("dpkg", {"--print-architecture"}).out).toStdString());
    const QString description = QString::fromStdString(Field("Description"));
    for (const OutputFormatInfo &format : kOutputFormats)
        EXPECT_TRUE(description.contains(QLatin1String(format.name), Qt::CaseInsensitive))
            << "the description does not name " << format.name;

    // The same files as an installation, owned by root.
    const ProgramRun listing = RunProgramCapturing("dpkg-deb", {"--contents", package_});
    std::vector<std::string> files;
    for (const QString &line : QString::fromStdString(listing.out).split('\n', Qt::SkipEmptyParts)) {
        const QStringList columns = line.simplified().split(' ');
        ASSERT_GE(columns.size(), 6) << line.toStdString();
        EXPECT_EQ(columns[1], QStringLiteral("root/root")) << line.toStdString();
        if (columns[0].startsWith('d')) continue;
        files.push_back(columns[5].mid(2).toStdString());  // without "./"
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, ExpectedInstalledFiles());
}

// Whether the package's own symbols file asks for no version: a dependency
// template without #MINVER# gives dpkg-shlibdeps a bare package name, as for libcue2.
bool NamesNoVersion(const QString &package) {
    const QStringList files =
        QDir(QStringLiteral("/var/lib/dpkg/info"))
            .entryList({package + QStringLiteral(".symbols"), package + QStringLiteral(":*.symbols")});
    for (const QString &name : files) {
        QFile file(QStringLiteral("/var/lib/dpkg/info/") + name);
        if (file.open(QIODevice::ReadOnly) && !file.readLine().contains("#MINVER#")) return true;
    }
    return false;
}

TEST_F(DebianPackage, UnpackedProgramStartsConvertsAndDependsOnWhatItLinks) {
    const std::string root = Extracted();
    const std::string appFolder = root + "/usr/" + AppDir() + "/";
    const ProgramRun version =
        RunProgramCapturing(root + "/usr/" SONVERA_TEST_BINDIR "/sonvera", {"--version"}, {{"DISPLAY", ""}});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out, "Sonvera " SONVERA_TEST_VERSION "\n");

    QTemporaryDir work;
    const ProbeResult output = ConvertWithComponentsOf(appFolder, work.path().toStdString());
    ASSERT_TRUE(output.ok);
    EXPECT_EQ(output.codec, "mp3");
    EXPECT_NEAR(output.duration, 1.0, 0.1);

    if (!HaveProgram("readelf")) GTEST_SKIP() << "readelf (binutils) is not installed";
    // Depends comes from dpkg-shlibdeps: a versioned dependency on the package
    // of every library the program and its libraries need (unless the
    // library's package asks for none), and none for the private libraries the
    // package carries itself.
    const QStringList depends = QString::fromStdString(Field("Depends")).split(QStringLiteral(", "));
    for (const QString &dependency : depends) {
        EXPECT_TRUE(dependency.contains(QStringLiteral(" (>= ")) || NamesNoVersion(dependency))
            << "versioned: " << dependency.toStdString();
        EXPECT_FALSE(dependency.contains(QStringLiteral("sonvera"))) << dependency.toStdString();
    }
    std::set<std::string> dependedOn;
    for (const QString &dependency : depends) dependedOn.insert(dependency.section(' ', 0, 0).toStdString());
    std::map<std::string, std::string> neededFrom;  // a library needed from outside → who needs it
    for (const std::string &file : ElfFilesIn(appFolder)) {
        const ProgramRun sections = RunProgramCapturing("readelf", {"--section-headers", file});
        EXPECT_EQ(sections.out.find(".debug_info"), std::string::npos) << file << " is not stripped";
        EXPECT_EQ(RunPath(file), "$ORIGIN") << file;
        const std::map<std::string, std::string> loadedFrom = LoadedFrom(file);
        for (const std::string &soname : NeededLibraries(file)) {
            if (QFile::exists(QString::fromStdString(appFolder + soname))) continue;  // carried along
            ASSERT_TRUE(loadedFrom.count(soname)) << file << " needs " << soname << ", which is not found";
            neededFrom.emplace(loadedFrom.at(soname), file);
        }
    }
    std::set<std::string> libraries;
    for (const auto &[library, file] : neededFrom) libraries.insert(library);
    ASSERT_FALSE(libraries.empty()) << "readelf found no needed libraries";
    const std::map<std::string, std::string> owners = PackagesOwning(libraries);
    const std::set<std::string> pulledIn = DirectDependenciesOf(dependedOn);
    for (const auto &[library, owner] : owners)
        EXPECT_TRUE(dependedOn.count(owner) || pulledIn.count(owner))
            << neededFrom[library] << " needs " << library << " from " << owner;
}

// The files of Debian's policy: a machine-readable copyright, a changelog in
// Debian's format whose newest entry is this version, and manual pages, all
// compressed reproducibly where compressed.
TEST_F(DebianPackage, CarriesCopyrightChangelogAndCompressedManualPages) {
    const std::string root = Extracted();
    const std::string docs = root + "/usr/" SONVERA_TEST_DATADIR "/doc/sonvera/";

    const QString copyright = QString::fromStdString(ReadBytes(docs + "copyright"));
    EXPECT_TRUE(copyright.startsWith(
        QStringLiteral("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")));
    EXPECT_TRUE(copyright.contains(QStringLiteral("\nFiles: *\nCopyright: "))) << "a paragraph for every file";
    // Every licence named has its text: indented lines after the name.
    const QRegularExpression license(QStringLiteral("^License: ([^\n]+)\n((?: [^\n]*\n?)*)"),
                                     QRegularExpression::MultilineOption);
    int licenses = 0;
    for (QRegularExpressionMatchIterator it = license.globalMatch(copyright); it.hasNext(); ++licenses) {
        const QRegularExpressionMatch match = it.next();
        EXPECT_FALSE(match.captured(2).trimmed().isEmpty()) << "no text for " << match.captured(1).toStdString();
    }
    EXPECT_GT(licenses, 0);

    // The package is versioned without a Debian revision, so the changelog is
    // changelog.gz; dpkg's own parser reads it.
    const std::string changelog = docs + "changelog.gz";
    EXPECT_EQ(GzipHeaderFault(changelog), "");
    QTemporaryDir work;
    const std::string unpacked = work.path().toStdString() + "/changelog";
    WriteBytes(unpacked, Gunzipped(changelog));
    const ProgramRun parsed =
        RunProgramCapturing("dpkg-parsechangelog", {"--file", unpacked, "--show-field", "Version"});
    EXPECT_EQ(parsed.exitCode, 0) << parsed.err;
    EXPECT_EQ(Trimmed(parsed.out).toStdString(), SONVERA_TEST_VERSION);

    for (const char *page : {"sonvera.1.gz", "sonvera-convert.1.gz"}) {
        const std::string path = root + "/usr/" SONVERA_TEST_MANDIR "/man1/" + page;
        EXPECT_EQ(GzipHeaderFault(path), "") << page;
        EXPECT_EQ(Gunzipped(path).rfind(".TH ", 0), 0u) << page << " is not a manual page";
    }
}

TEST_F(DebianPackage, ProgramFindsTheHelpPagesInTheSharedDataFolder) {
    const std::string root = Extracted();
    const std::string help = HelpFolderFor(root + "/usr/" + AppDir() + "/");
    EXPECT_EQ(help, root + "/usr/" SONVERA_TEST_DATADIR "/sonvera/help/");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(help + "Overview.htm")));
}

// The component libraries are private (RUNPATH $ORIGIN, outside the linker's
// folders): nothing for ldconfig, so no maintainer script runs it and no
// shlibs file offers them to other packages.
TEST_F(DebianPackage, LeavesLdconfigAlone) {
    QTemporaryDir control;
    const ProgramRun run = RunProgramCapturing("dpkg-deb", {"--control", package_, control.path().toStdString()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QStringList members = QDir(control.path()).entryList(QDir::Files);
    EXPECT_FALSE(members.contains(QStringLiteral("shlibs")));
    for (const QString &member : members)
        EXPECT_EQ(ReadBytes(control.filePath(member).toStdString()).find("ldconfig"), std::string::npos)
            << member.toStdString() << " mentions ldconfig";
}

// Debian's hardening, as hardening-check sees it: position-independent
// executables, relocations read-only and bound at start, the stack protector
// and fortified libc calls.
TEST_F(DebianPackage, ProgramsAndLibrariesAreHardened) {
    if (!HaveProgram("readelf")) GTEST_SKIP() << "readelf (binutils) is not installed";
    const std::string appFolder = Extracted() + "/usr/" + AppDir() + "/";
    bool fortified = false;
    for (const std::string &file : ElfFilesIn(appFolder)) {
        const auto readelf = [&file](const char *option) {
            return RunProgramCapturing("readelf", {"--wide", option, file}, {{"LC_ALL", "C"}}).out;
        };
        EXPECT_NE(readelf("--file-header").find("DYN ("), std::string::npos) << file << " is not position-independent";
        EXPECT_NE(readelf("--program-headers").find("GNU_RELRO"), std::string::npos) << file << ": no RELRO";
        EXPECT_TRUE(
            QString::fromStdString(readelf("--dynamic"))
                .contains(QRegularExpression(QStringLiteral(R"(\(FLAGS\)\s.*\bBIND_NOW\b|\(FLAGS_1\)\s.*\bNOW\b)"))))
            << file << " is not bound at start (-z now)";
        const std::string symbols = readelf("--dyn-syms");
        EXPECT_NE(symbols.find("__stack_chk_fail"), std::string::npos) << file << ": no stack protector";
        fortified = fortified ||
                    QString::fromStdString(symbols).contains(QRegularExpression(QStringLiteral(R"(\s__\w+_chk@)")));
    }
    if (SONVERA_TEST_FORTIFIED) {
        EXPECT_TRUE(fortified) << "no fortified libc call (_FORTIFY_SOURCE) anywhere";
    }
}

// What Debian's archive checks: no errors and no warnings. Tags on the
// program's own wording are overridden in the package, with the reason.
TEST_F(DebianPackage, LintianFindsNothingToReport) {
    if (!HaveProgram("lintian")) GTEST_SKIP() << "lintian is not installed";
    const ProgramRun run = RunProgramCapturing("lintian", {"--display-info", "--fail-on", "error,warning", package_});
    QStringList tags;
    for (const QString &line : QString::fromStdString(run.out).split('\n', Qt::SkipEmptyParts))
        if (line.contains(QRegularExpression(QStringLiteral("^[EWIPXO]: ")))) tags << line;
    std::cout << "lintian: " << (tags.isEmpty() ? QStringLiteral("no tags") : tags.join('\n')).toStdString() << "\n";
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(tags.filter(QRegularExpression(QStringLiteral("^[EW]: "))).isEmpty()) << tags.join('\n').toStdString();
}

}  // namespace
}  // namespace sonvera::test
