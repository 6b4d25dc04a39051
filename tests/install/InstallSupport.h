#pragma once

#include <string>
#include <vector>

#include "TestSupport.h"

namespace sonvera::test {

// Where the installation puts things, relative to the prefix.
std::string AppDir();  // the program's private folder
std::string AppId();
std::string HelpDir();  // the help pages

// Every path an installation with the prefix /usr holds, relative to the
// root it is installed into ("usr/bin/sonvera", ...), folders left out, sorted.
std::vector<std::string> ExpectedInstalledFiles();
// The same listing of what lies under root (links are listed, not followed).
std::vector<std::string> FilesUnder(const std::string &root);

// ELF files of the private folder (the program and the libraries).
std::vector<std::string> ElfFilesIn(const std::string &appFolder);
// The RUNPATH of an ELF file as readelf shows it ("" when it has none).
std::string RunPath(const std::string &elfFile);
// The libraries an ELF file names as needed (their sonames).
std::vector<std::string> NeededLibraries(const std::string &elfFile);

// Converts a one-second stereo WAV in workFolder to MP3 with the component
// libraries of appFolder (ending in '/'), as a conversion run would, and
// returns what ffprobe says about the output.
ProbeResult ConvertWithComponentsOf(const std::string &appFolder, const std::string &workFolder);

// What gzip unpacks from a file.
std::string Gunzipped(const std::string &path);
// Why a file is not compressed as Debian wants (gzip -9n: the best ratio,
// neither name nor time in the header, so reproducible), "" when it is.
std::string GzipHeaderFault(const std::string &path);

// Whether a program is on the PATH.
bool HaveProgram(const std::string &name);

}  // namespace sonvera::test
