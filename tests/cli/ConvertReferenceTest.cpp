// What is made from the format table for sonvera-convert's users: the list of
// settings in its manual, --set's keys, and the shell completions.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "cli/ConvertArguments.h"
#include "cli/SettingsReference.h"
#include "components/OutputFormats.h"
#include "settings/OutputSettings.h"

namespace sonvera {
namespace {

// sh gets the shell's name as $0, and "command -v" exits 0 only when that name is found on PATH.
bool HaveShell(const std::string &shell) {
    return test::RunProgramCapturing("/bin/sh", {"-c", "command -v \"$0\"", shell}).exitCode == 0;
}

// Every key the program reads, as "section" and "key".
std::vector<std::pair<std::string, std::string>> EveryKey() {
    // General keys come from GeneralSettingKeys, and each format adds its settings under that
    // format's own section. A key shared by two sections therefore appears twice.
    std::vector<std::pair<std::string, std::string>> keys;
    for (const GeneralSettingKey &key : GeneralSettingKeys()) keys.emplace_back(key.section, key.name);
    for (const OutputFormatInfo &format : kOutputFormats)
        for (const FormatSetting &setting : format.settings) keys.emplace_back(format.section, setting.key);
    return keys;
}

// The manual is the generated troff file; it must exist and not be empty.
TEST(ConvertReference, TheManualListsEveryKeyWithWhatItHolds) {
    const std::string manual = test::ReadBytes(SONVERA_TEST_CONVERT_MANUAL);
    ASSERT_FALSE(manual.empty());
    // '@' is treated as a fill-in mark, so any '@' left in the manual fails the test.
    EXPECT_EQ(manual.find('@'), std::string::npos) << "a mark was left unfilled";
    for (const auto &[section, key] : EveryKey()) {
        // Each key stands alone on a ".B key" line, so a key that is a prefix of another cannot
        // match the longer one.
        const std::string entry = ".B " + key + "\n";
        const auto at = manual.find(entry);
        ASSERT_NE(at, std::string::npos) << section << "." << key;
        // Below its section's heading, with a description of its values.
        EXPECT_LT(manual.rfind(".SS [" + section + "]", at), at) << key;
        // The text on the line right after ".B key", up to its newline, is the key's value
        // description.
        const std::string values =
            manual.substr(at + entry.size(), manual.find('\n', at + entry.size()) - at - entry.size());
        // The description must be longer than " (default 0)", 12 characters, so a bare default is
        // not enough.
        EXPECT_GT(values.size(), std::string(" (default 0)").size()) << key << ": " << values;
    }
}

// FindSetting returns a pointer into the reference table. The same entry must come back whether
// the key is spelled as the table has it or in upper case.
TEST(ConvertReference, SetKnowsEveryKeyWhateverItsCase) {
    for (const auto &[section, key] : EveryKey()) {
        const SettingReference *found = FindSetting(section, key);
        ASSERT_NE(found, nullptr) << section << "." << key;
        EXPECT_EQ(found->key, key);
        std::string upper = key;
        for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(FindSetting(section, upper), found) << key;
    }
    // The key is looked up only within the section given, so an ogg key asked for under mp3 is not
    // found.
    EXPECT_EQ(FindSetting("mp3", "OggQuality"), nullptr);
}

// The bash completion, sourced into bash and asked as bash asks it.
std::vector<std::string> BashCompletes(const std::vector<std::string> &words) {
    // Each word is wrapped in single quotes into a bash array. COMP_CWORD points at the last word,
    // as bash sets it when completing at the end of the line.
    std::string array;
    for (const std::string &word : words) array += " '" + word + "'";
    const std::string script = "source \"$0\" && COMP_WORDS=(" + array +
                               ") && COMP_CWORD=" + std::to_string(words.size() - 1) +
                               " && _sonvera_convert && printf '%s\\n' \"${COMPREPLY[@]}\"";
    // The completion file reaches the script as $0 and is sourced there before _sonvera_convert
    // runs.
    const test::ProgramRun run = test::RunProgramCapturing("bash", {"-c", script, SONVERA_TEST_COMPLETION_BASH});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    // Empty lines are dropped, so an empty COMPREPLY gives an empty vector.
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// Formats must come back in the table's order. For "m" that is mp3, mp2, m4a, not sorted order.
TEST(ConvertReference, BashCompletesFormatsOptionsAndKeys) {
    if (!HaveShell("bash")) GTEST_SKIP() << "bash is not installed";
    std::vector<std::string> formats;
    for (const OutputFormatInfo &format : kOutputFormats) formats.push_back(format.option);
    EXPECT_EQ(BashCompletes({"sonvera-convert", "--format", ""}), formats);
    EXPECT_EQ(BashCompletes({"sonvera-convert", "--format", "m"}), (std::vector<std::string>{"mp3", "mp2", "m4a"}));
    EXPECT_EQ(BashCompletes({"sonvera-convert", "--no-"}), std::vector<std::string>{"--no-keep-tree"});
    EXPECT_EQ(BashCompletes({"sonvera-convert", "--f"}), (std::vector<std::string>{"--format", "--files-from"}));
    EXPECT_EQ(BashCompletes({"sonvera-convert", "--set", "flac.FlacC"}),
              (std::vector<std::string>{"flac.FlacChannels=", "flac.FlacCompression="}));
    EXPECT_EQ(BashCompletes({"sonvera-convert", "--channels", "m"}), std::vector<std::string>{"mono"});
    EXPECT_EQ(BashCompletes({"sonvera-convert", "--existing", "s"}), std::vector<std::string>{"skip"});
}

struct OtherShell {
    const char *shell;
    const char *file;
    std::vector<std::string> checkArgs;  // before the file
};

// The zsh and fish files are only checked for syntax, with -n and --no-execute. The check for the
// format list and for leftover '@' marks runs even when the shell is missing.
TEST(ConvertReference, ZshAndFishCompletionsParse) {
    const OtherShell kShells[] = {{"zsh", SONVERA_TEST_COMPLETION_ZSH, {"-n"}},
                                  {"fish", SONVERA_TEST_COMPLETION_FISH, {"--no-execute"}}};
    std::string missing;
    for (const OtherShell &shell : kShells) {
        const std::string made = test::ReadBytes(shell.file);
        EXPECT_NE(made.find(OutputFormatOptions(" ", " ")), std::string::npos) << shell.file;
        EXPECT_EQ(made.find('@'), std::string::npos) << shell.file;
        if (!HaveShell(shell.shell)) {
            missing += std::string(missing.empty() ? "" : ", ") + shell.shell;
            continue;
        }
        std::vector<std::string> args = shell.checkArgs;
        args.push_back(shell.file);
        const test::ProgramRun run = test::RunProgramCapturing(shell.shell, args);
        EXPECT_EQ(run.exitCode, 0) << shell.shell << ": " << run.err;
    }
    // The skip comes after every file was checked, so one missing shell does not hide a failure in
    // the other.
    if (!missing.empty()) GTEST_SKIP() << "not installed, their files were not parsed: " << missing;
}

// Every option the help lists is offered by every shell's completion.
TEST(ConvertReference, EveryCompletionKnowsEveryOption) {
    std::set<std::string> options;
    const std::string help = convertUsageText().toStdString();
    for (std::size_t at = help.find("  --"); at != std::string::npos; at = help.find("--", at + 2)) {
        if (at > 0 && help[at - 1] != ' ' && help[at - 1] != ',') continue;
        std::size_t end = at + 2;
        while (end < help.size() && (std::isalnum(static_cast<unsigned char>(help[end])) || help[end] == '-')) ++end;
        if (end > at + 2) options.insert(help.substr(at, end - at));
    }
    // More than 15 options means the help was actually parsed and not skipped by a changed layout.
    ASSERT_GT(options.size(), 15u);
    // bash offers its option list; zsh names each option in its argument list; fish
    // names long options without their dashes ("-l existing").
    const std::string bash = test::ReadBytes(SONVERA_TEST_COMPLETION_BASH);
    const std::size_t listed = bash.find("options=\"");
    ASSERT_NE(listed, std::string::npos);
    // 9 is the length of options=". The list is padded with a space at each end and its whitespace
    // turned into spaces, so " --x " only matches a whole option.
    std::string bashOptions = " " + bash.substr(listed + 9, bash.find('"', listed + 9) - listed - 9) + " ";
    for (char &c : bashOptions)
        if (std::isspace(static_cast<unsigned char>(c))) c = ' ';
    const std::string zsh = test::ReadBytes(SONVERA_TEST_COMPLETION_ZSH);
    const std::string fish = test::ReadBytes(SONVERA_TEST_COMPLETION_FISH);
    for (const std::string &option : options) {
        EXPECT_NE(bashOptions.find(" " + option + " "), std::string::npos) << "bash: " << option;
        // zsh is only searched for the option's text anywhere in the file.
        EXPECT_NE(zsh.find(option), std::string::npos) << "zsh: " << option;
        EXPECT_NE(fish.find("-l " + option.substr(2)), std::string::npos) << "fish: " << option;
    }
}

// fish answers a completion query itself: what a user gets at the prompt.
TEST(ConvertReference, FishCompletesFormatsAndOptions) {
    // "complete -C" prints each candidate followed by a tab and its description. Only the word
    // before the tab is kept, and the words are sorted so fish's order does not matter.
    if (!HaveShell("fish")) GTEST_SKIP() << "fish is not installed";
    const auto completes = [](const std::string &line) {
        const std::string script =
            "source '" + std::string(SONVERA_TEST_COMPLETION_FISH) + "'; complete -C '" + line + "'";
        const test::ProgramRun run = test::RunProgramCapturing("fish", {"--no-config", "-c", script});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> words;
        std::istringstream lines(run.out);
        for (std::string word; std::getline(lines, word);) words.push_back(word.substr(0, word.find('\t')));
        std::sort(words.begin(), words.end());
        return words;
    };
    EXPECT_EQ(completes("sonvera-convert --format m"), (std::vector<std::string>{"m4a", "mp2", "mp3"}));
    EXPECT_EQ(completes("sonvera-convert --existing "), (std::vector<std::string>{"number", "overwrite", "skip"}));
    const std::vector<std::string> options = completes("sonvera-convert --f");
    EXPECT_NE(std::find(options.begin(), options.end(), "--files-from"), options.end());
}

}  // namespace
}  // namespace sonvera
