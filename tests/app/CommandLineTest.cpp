/*
 * Runs parseCommandLine over a table of argument lists. Each case checks the chosen action and the
 * paths made absolute against a fixed working folder, and that an error text appears exactly when
 * the action is BadUsage.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "app/CommandLine.h"

namespace sonvera::test {
namespace {

using Action = CommandLine::Action;

struct CommandLineCase {
    const char *name;
    QStringList arguments;  // after the program's name
    Action action;
    QStringList paths;
};

// Lets gtest print a failing case by its name rather than by its bytes.
void PrintTo(const CommandLineCase &c, std::ostream *out) { *out << c.name; }

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, ReadsActionAndAbsolutePaths) {
    const CommandLineCase &c = GetParam();
    const CommandLine result =
        parseCommandLine(QStringList{QStringLiteral("sonvera")} + c.arguments, QStringLiteral("/home/user/music"));
    EXPECT_EQ(result.action, c.action);
    EXPECT_EQ(result.paths, c.paths);
    // The parser's message is printed with a failure, so an unexpected error text is visible.
    EXPECT_EQ(result.error.isEmpty(), c.action != Action::BadUsage) << result.error.toStdString();
}

// The cases expect dot segments and trailing slashes normalized, so ./sub/ becomes
// /home/user/music/sub. They keep the paths given before -v and expect no paths at all for
// BadUsage, even when a path was given.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"Nothing", {}, Action::Run, {}},
        CommandLineCase{"PathsKeepTheirOrderAndBecomeAbsolute",
                        {"b.mp3", "/srv/a.wav", "../other/c d.ogg", "./sub/"},
                        Action::Run,
                        {"/home/user/music/b.mp3", "/srv/a.wav", "/home/user/other/c d.ogg", "/home/user/music/sub"}},
        CommandLineCase{
            "FileUrlsBecomeLocalPaths", {"file:///srv/My%20Music/a.mp3"}, Action::Run, {"/srv/My Music/a.mp3"}},
        CommandLineCase{
            "UnicodeNames", {"Für Elise – ピアノ.wav"}, Action::Run, {"/home/user/music/Für Elise – ピアノ.wav"}},
        CommandLineCase{"DoubleDashEndsTheOptions",
                        {"--", "-x.wav", "--version"},
                        Action::Run,
                        {"/home/user/music/-x.wav", "/home/user/music/--version"}},
        CommandLineCase{"LongHelp", {"--help"}, Action::ShowHelp, {}},
        CommandLineCase{"ShortHelp", {"-h"}, Action::ShowHelp, {}},
        CommandLineCase{"LongVersion", {"--version"}, Action::ShowVersion, {}},
        CommandLineCase{"ShortVersionAfterAPath", {"a.wav", "-v"}, Action::ShowVersion, {"/home/user/music/a.wav"}},
        CommandLineCase{"HelpWinsOverVersion", {"--version", "--help"}, Action::ShowHelp, {}},
        CommandLineCase{"UnknownOption", {"--format", "mp3", "a.wav"}, Action::BadUsage, {}},
        CommandLineCase{"UnknownShortOption", {"-x"}, Action::BadUsage, {}}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sonvera::test
