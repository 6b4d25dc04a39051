// Fills the files made from the format table at build time (the manual's list
// of settings, the shell completions): reads a template, writes it with its
// marks replaced.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "SettingsReference.h"
#include "components/OutputFormats.h"

namespace {

void ReplaceAll(std::string &text, const std::string &mark, const std::string &by) {
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
}

std::string SettingWords() {
    std::string words;
    for (const sonvera::SettingReference &setting : sonvera::SettingsReference())
        words += (words.empty() ? "" : " ") + setting.section + "." + setting.key + "=";
    return words;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        std::cerr << argv[0] << ": cannot read " << argv[1] << "\n";
        return 1;
    }
    std::string filled = text.str();
    ReplaceAll(filled, "@SETTINGS_REFERENCE@\n", sonvera::SettingsReferenceRoff());
    ReplaceAll(filled, "@FORMAT_WORDS@", sonvera::OutputFormatOptions(" ", " "));
    ReplaceAll(filled, "@SETTING_WORDS@", SettingWords());
    std::ofstream out(argv[2], std::ios::binary);
    out << filled;
    return out.flush() ? 0 : 1;
}
