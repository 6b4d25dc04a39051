// Reads the input as param.ini and as app.ini. Load must give values, and a
// Save must keep every line of the user's that is not one of our keys and
// read back as what was saved.
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "settings/IniFile.h"
#include "settings/OutputSettings.h"

namespace {

using namespace sonvera;

const char *const kOurKeys[] = {
    "OutputFormatIndex", "OutputPath",    "OutputFileNameIndex", "RenameOutputFileIndex", "Mp3Frequency",
    "Mp3Channels",       "Mp3Bitrate",    "Mp3MaxBitrate",       "Mp3Quality",            "Mp3VbrEnabled",
    "WmaProfileIndex",   "WavFrequency",  "WavChannels",         "WavBitsPerSample",      "WavFormat",
    "OggFrequency",      "OggChannels",   "OggNormalBitrate",    "OggMinBitrate",         "OggMaxBitrate",
    "OggQuality",        "OggVbrEnabled", "OggQualityEnabled",   "Mp2Frequency",          "Mp2Channels",
    "Mp2Bitrate"};

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // A lone CR before the end gains a line ending when lines are added after it.
        while (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool HoldsOurKey(const std::string &line) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) return false;
    const std::string name = line.substr(0, equals);
    for (const char *key : kOurKeys) {
        const QString a = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())).trimmed();
        if (a.compare(QLatin1String(key), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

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

    const std::vector<std::string> after = Lines(ReadAll(path));
    std::size_t at = 0;
    for (const std::string &line : Lines(text)) {
        if (HoldsOurKey(line)) continue;
        while (at < after.size() && after[at] != line) ++at;
        if (at == after.size()) Fail("a line of the user's was lost: " + line);
        ++at;
    }

    OutputSettings again;
    again.SetFilePath(path);
    again.Load();
    if (again.Mp3Bitrate != loaded.Mp3Bitrate || again.OggQuality != loaded.OggQuality ||
        again.OutputFormatIndex != loaded.OutputFormatIndex || again.Mp2Bitrate != loaded.Mp2Bitrate ||
        again.OutputPath != loaded.OutputPath)
        Fail("what was saved reads back differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    // app.ini: the version line of the about box.
    const IniFile app(text);
    const QString version = QString::fromStdString(app.StringValue("main", "AppVer", "1.0.1")).left(14);
    (void)version;
    CheckParamIni(fuzz::WriteInput(data, size, ".ini"), text);
    return 0;
}
