/*
 * Runs the read_tags.py script under python3 on a file and parses its output, one key, a tab and
 * an escaped value per line. The result is a multimap that keeps repeated keys in the order they
 * were printed, and ValuesOf picks out one key's values from it.
 */
#include "MutagenTags.h"

#include <gtest/gtest.h>

#include <sstream>

#include "TestSupport.h"

namespace sonvera::test {
namespace {

// Undoes the script's escaping: a backslash followed by n becomes a newline, and a backslash
// before any other character keeps just that character, so two backslashes give one. A lone
// backslash at the very end is kept.
std::string unescaped(const std::string &text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            out += text[i + 1] == 'n' ? '\n' : text[i + 1];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::multimap<std::string, std::string> MutagenTags(const std::string &path) {
    std::string out;
    // Debian's own interpreter, which has the packaged mutagen.
    const int exitCode = RunProgram("/usr/bin/python3", {FixturesDir() + "../support/read_tags.py", path}, &out);
    EXPECT_EQ(exitCode, 0) << "mutagen cannot read " << path;
    std::multimap<std::string, std::string> tags;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        // Splits at the first tab only, so a value may hold further tabs; lines without a tab are
        // skipped.
        if (tab != std::string::npos) tags.emplace(line.substr(0, tab), unescaped(line.substr(tab + 1)));
    }
    return tags;
}

std::vector<std::string> ValuesOf(const std::multimap<std::string, std::string> &tags, const std::string &key) {
    std::vector<std::string> values;
    const auto [from, to] = tags.equal_range(key);
    for (auto it = from; it != to; ++it) values.push_back(it->second);
    return values;
}

}  // namespace sonvera::test
