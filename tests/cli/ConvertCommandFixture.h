#pragma once

// What the tests of sonvera-convert share: a folder of sources, a settings
// file, and the program run with arguments.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace sonvera::test {

// The lines of the text, sorted.
inline std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The names of the folder's entries, sorted.
inline std::vector<std::string> Names(const std::string &folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every file below the folder, as paths relative to it, sorted.
inline std::vector<std::string> Tree(const std::string &folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder, error))
        if (!entry.is_directory()) files.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

class ConvertCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        std::filesystem::create_directories(base + "/in");
        WriteBytes(settingsFile, "[general]\nJobsAtOnce=2\n");
    }

    std::string Source(const std::string &name, double seconds = 1.0) {
        const std::string path = base + "/in/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        MakeTone(path, seconds, 44100, 2);
        return path;
    }

    ProgramRun Convert(std::vector<std::string> args) { return RunProgramCapturing(program, args); }

    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    const std::string out = base + "/out/";
    const std::string settingsFile = base + "/param.ini";
    const std::string program = BinDir() + "sonvera-convert";
};

}  // namespace sonvera::test
