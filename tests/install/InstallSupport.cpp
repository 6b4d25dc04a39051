/*
 * Helpers for the install and package tests that tell where things belong after installation and
 * inspect the installed or unpacked files. ExpectedInstalledFiles and FilesUnder yield sorted
 * relative paths that tests compare for equality. RunPath and NeededLibraries parse readelf
 * output, ElfFilesIn lists the files to check, and ConvertWithComponentsOf loads the component
 * libraries of one folder and converts a tone through them. The gzip helpers and HaveProgram let
 * tests judge compressed pages and skip checks when a tool is absent.
 */
#include "InstallSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

#include "app/ComponentLibraries.h"
#include "settings/ApplyFormatSettings.h"
#include "settings/OutputSettings.h"

namespace sonvera::test {

// The locations come from build-time definitions, so they always match the paths the build was
// configured with.
std::string AppDir() { return SONVERA_TEST_APPDIR; }
std::string AppId() { return SONVERA_TEST_APP_ID; }
std::string HelpDir() { return SONVERA_TEST_DATADIR_APP "/help"; }

// Builds the listing from the same definitions the install uses, so a test can compare it entry
// for entry with FilesUnder.
std::vector<std::string> ExpectedInstalledFiles() {
    const std::string usr = "usr/";
    const std::string app = usr + AppDir() + "/";
    const std::string share = usr + SONVERA_TEST_DATADIR + "/";
    std::vector<std::string> files = {
        usr + SONVERA_TEST_BINDIR + "/sonvera",
        usr + SONVERA_TEST_BINDIR + "/sonvera-convert",
        app + "sonvera",
        app + "sonvera-convert",
        app + "libsonvera_components.so",
        app + "app.ini",
        usr + SONVERA_TEST_MANDIR + "/man1/sonvera.1.gz",
        usr + SONVERA_TEST_MANDIR + "/man1/sonvera-convert.1.gz",
        share + "doc/sonvera/copyright",
        share + "doc/sonvera/changelog.gz",
        share + "lintian/overrides/sonvera",
        share + "applications/" + AppId() + ".desktop",
        share + "metainfo/" + AppId() + ".metainfo.xml",
        share + "icons/hicolor/scalable/apps/" + AppId() + ".svg",
        share + "bash-completion/completions/sonvera-convert",
        share + "zsh/vendor-completions/_sonvera-convert",
        share + "fish/vendor_completions.d/sonvera-convert.fish",
    };
    // Component libraries and help pages are read from their sources, so adding a library or a
    // page extends the expected listing without editing it here.
    for (const char *library : kComponentLibraries) files.push_back(app + library);
    for (const QString &page : QDir(QStringLiteral(SONVERA_TEST_SOURCE_DIR "/help")).entryList(QDir::Files))
        files.push_back(usr + HelpDir() + "/" + page.toStdString());
    // One PNG per rendered icon size, eight in all, in the hicolor layout "NxN/apps".
    for (const char *size : {"16", "22", "24", "32", "48", "64", "128", "256"})
        files.push_back(share + "icons/hicolor/" + size + "x" + size + "/apps/" + AppId() + ".png");
    // Sorted because FilesUnder sorts as well and the two vectors are compared with operator==.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> FilesUnder(const std::string &root) {
    std::vector<std::string> files;
    const QDir base(QString::fromStdString(root));
    // System is included so that dangling symbolic links are listed too, and Hidden so that dot
    // files show up as unexpected extras.
    QDirIterator it(base.path(), QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files.push_back(base.relativeFilePath(it.next()).toStdString());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> ElfFilesIn(const std::string &appFolder) {
    std::vector<std::string> files = {appFolder + "sonvera", appFolder + "sonvera-convert",
                                      appFolder + "libsonvera_components.so"};
    for (const char *library : kComponentLibraries) files.push_back(appFolder + library);
    return files;
}

std::string RunPath(const std::string &elfFile) {
    // LC_ALL=C keeps readelf's labels in English so that the pattern below can match them.
    const ProgramRun run = RunProgramCapturing("readelf", {"--dynamic", elfFile}, {{"LC_ALL", "C"}});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral(R"(\((?:RUNPATH|RPATH)\)\s+Library r(?:un)?path: \[([^\]]*)\])"))
            .match(QString::fromStdString(run.out));
    // The pattern accepts both the RUNPATH and the older RPATH entry. No match, including a failed
    // readelf run, gives "".
    return match.hasMatch() ? match.captured(1).toStdString() : std::string();
}

std::vector<std::string> NeededLibraries(const std::string &elfFile) {
    const ProgramRun run = RunProgramCapturing("readelf", {"--dynamic", elfFile}, {{"LC_ALL", "C"}});
    std::vector<std::string> sonames;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])"))
            .globalMatch(QString::fromStdString(run.out));
    while (it.hasNext()) sonames.push_back(it.next().captured(1).toStdString());
    return sonames;
}

ProbeResult ConvertWithComponentsOf(const std::string &appFolder, const std::string &workFolder) {
    const std::string source = workFolder + "/source.wav";
    const std::string output = workFolder + "/output.mp3";
    // One second at 44100 Hz in two channels, which is what callers later check for in the probe
    // result.
    MakeTone(source, 1, 44100, 2);
    RecordingMessages messages;
    // When registration fails, the first recorded message is shown as the reason.
    EXPECT_TRUE(RegisterComponentLibraries(appFolder)) << (messages.shown.empty() ? "" : messages.shown.front());
    AudioComponents components;
    if (!CreateAudioComponents(components)) {
        ADD_FAILURE() << "cannot create the components of " << appFolder;
        return {};
    }
    try {
        OutputSettings settings;  // the defaults (MP3 at 128 kbps), from no file at all
        settings.SetFilePath(workFolder + "/no-such-param.ini");
        settings.Load();
        ApplyFormatSettings(OutputFormat::Mp3, settings, *components.writer.get(), *components.lameEnc.get());
        components.reader->Open(source, 0, 0);
        components.writer->CreateOutput(output, outputcode::Mp3);
        const int channels = components.reader->GetChannels();
        const int rate = components.reader->GetSampleRate();
        components.writer->SetInputFormat(channels, rate);
        for (;;) {
            // Each read asks for one second of samples; the cast makes the channels-times-rate
            // product 64-bit. An empty block ends the loop.
            const SampleBlock block = components.reader->ReadBlock(static_cast<std::int64_t>(channels) * rate);
            if (block.empty()) break;
            components.writer->WriteBlock(block);
        }
        components.reader->Close();
        components.writer->Close();
    } catch (const ComponentError &error) {
        ADD_FAILURE() << error.what();
    }
    return Probe(output);
}

std::string Gunzipped(const std::string &path) {
    const ProgramRun run = RunProgramCapturing("gzip", {"--decompress", "--stdout", path});
    EXPECT_EQ(run.exitCode, 0) << path << ": " << run.err;
    return run.out;
}

std::string GzipHeaderFault(const std::string &path) {
    const std::string bytes = ReadBytes(path);
    // At least the ten-byte fixed header is required. Per the gzip format, byte 3 holds the flags,
    // bytes 4 to 7 the modification time and byte 8 the extra flags, where 2 marks maximum
    // compression.
    if (bytes.size() < 10 || bytes.compare(0, 3, "\x1f\x8b\x08") != 0) return "not a gzip file";
    if (bytes[3] & 0x08) return "the header holds a file name";
    if (bytes.compare(4, 4, std::string(4, '\0')) != 0) return "the header holds a time";
    if (bytes[8] != 2) return "not compressed at the best ratio (-9)";
    return "";
}

bool HaveProgram(const std::string &name) {
    // An empty result from findExecutable means no PATH entry holds an executable with that name.
    return !QStandardPaths::findExecutable(QString::fromStdString(name)).isEmpty();
}

}  // namespace sonvera::test
