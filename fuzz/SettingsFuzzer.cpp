// Reads the input as param.ini and as app.ini. Load must give values, and a
// Save must keep every line of the user's that is not one of our keys and
// read back as what was saved; the about box's version is at most 14
// characters and never ends in half a character.
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "SettingsFileLines.h"
#include "app/AppVersion.h"
#include "settings/OutputSettings.h"

namespace {

using namespace sonvera;

[[noreturn]] void Fail(const std::string &what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void CheckParamIni(const std::string &path, const std::string &text) {
    OutputSettings loaded;
    loaded.SetFilePath(path);
    loaded.Load();
    loaded.Save();

    if (const auto lost = test::FirstLostUserLine(text, ReadAll(path))) Fail("a line of the user's was lost: " + *lost);

    OutputSettings again;
    again.SetFilePath(path);
    again.Load();
    if (again.Mp3Bitrate != loaded.Mp3Bitrate || again.OggQuality != loaded.OggQuality ||
        again.OutputFormatIndex != loaded.OutputFormatIndex || again.Mp2Bitrate != loaded.Mp2Bitrate ||
        again.OutputPath != loaded.OutputPath)
        Fail("what was saved reads back differently");
}

// app.ini beside the program: the version line of the about box.
void checkAppIni(const std::string &path) {
    const QString version = readAppVersion(path.substr(0, path.rfind('/') + 1));
    if (version.size() > kAppVersionLength) Fail("the version is longer than 14 characters");
    if (!version.isEmpty() && version.back().isHighSurrogate()) Fail("the version ends in half a character");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    checkAppIni(fuzz::writeInputAs(data, size, "app.ini"));
    CheckParamIni(fuzz::WriteInput(data, size, ".ini"), text);
    return 0;
}
