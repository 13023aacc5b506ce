// The program's command line: help, the ways to start, and refusals that name the argument
// at fault instead of running something the player did not ask for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "model/game_types.h"

namespace {

TEST(CommandLine, HelpAsksForNothingElseWhateverFollows) {
    for (const char* flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        // Each help flag is followed by arguments that would be refused on their own, since
        // --players without --table or --match is an error, so a clean result shows that help ends
        // the parse before they are checked.
        const CommandLine line = parseCommandLine({flag, "--players", "9"});
        EXPECT_TRUE(line.help);
        EXPECT_TRUE(line.error.empty());
    }
    // Every option has its own line in the help.
    const std::string help = commandLineHelp();
    for (const char* option : {"-h, --help ", "--table ", "--match ", "--variant NAME ",
                               "--players N ", "--difficulty N ", "--seed N "}) {
        // Each option is sought after a newline and two spaces and before a blank, so it must open
        // its own indented help line; "--variant NAME " also fixes the placeholder the help shows.
        EXPECT_NE(help.find(std::string("\n  ") + option), std::string::npos) << option;
    }
}

TEST(CommandLine, ValidLinesCarryTheirOptions) {
    // 4294967295 is the largest 32-bit unsigned value and is accepted, while 4294967296 among the
    // refusals below is not.
    CommandLine line = parseCommandLine({"--table", "--variant", "freecell", "--players", "3",
                                         "--difficulty", "1", "--seed", "4294967295"});
    ASSERT_TRUE(line.ok) << line.error;
    EXPECT_TRUE(line.table);
    EXPECT_FALSE(line.headless);
    EXPECT_EQ(line.match.gameType, eGameFreecell);
    EXPECT_EQ(line.match.players, 3);
    EXPECT_EQ(line.match.difficulty, 1);
    EXPECT_TRUE(line.seeded);
    EXPECT_EQ(line.seed, 4294967295u);

    // --seed alone needs neither --table nor --match, unlike --players; seed 0 still sets seeded,
    // so seeded is its own flag and not a test for a non-zero seed.
    line = parseCommandLine({"--seed", "0"});
    ASSERT_TRUE(line.ok) << line.error;
    EXPECT_TRUE(line.seeded);
    EXPECT_FALSE(line.table || line.headless);

    // An empty argument list is valid and asks for nothing.
    line = parseCommandLine({});
    EXPECT_TRUE(line.ok && !line.help && !line.seeded && !line.table && !line.headless);
}

TEST(CommandLine, RefusalNamesTheArgumentAtFault) {
    struct Case {
        std::vector<std::string> args;
        const char* named;  // the text the error must hold
    };
    // Numbers are refused for a sign, trailing letters, a leading blank, an empty value or a value
    // out of range (players 0 and 5, difficulty 4), and each error quotes the value exactly as it
    // was given.
    const Case cases[] = {
        {{"--frobnicate"}, "\"--frobnicate\""},
        {{"--table", "-x"}, "\"-x\""},
        {{"--seed", "abc"}, "--seed \"abc\""},
        {{"--seed", "-1"}, "--seed \"-1\""},
        {{"--seed", "4294967296"}, "--seed \"4294967296\""},
        {{"--match", "--players", "2x"}, "--players \"2x\""},
        {{"--match", "--players", "5"}, "--players \"5\""},
        {{"--match", "--players", "0"}, "--players \"0\""},
        {{"--match", "--players", ""}, "--players \"\""},
        {{"--match", "--players", " 2"}, "--players \" 2\""},
        {{"--match", "--difficulty", "4"}, "--difficulty \"4\""},
        {{"--match", "--variant", "spider"}, "--variant \"spider\""},
        {{"--match", "--players"}, "--players needs a value"},
        {{"--table", "--match"}, "--table and --match"},
        {{"--players", "2"}, "need --table or --match"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args) {
            shown += "[" + arg + "]";
        }
        SCOPED_TRACE(shown);
        const CommandLine line = parseCommandLine(c.args);
        EXPECT_FALSE(line.ok);
        EXPECT_FALSE(line.help);
        // Every refusal also leaves help false, so a caller cannot end up printing help for a bad
        // line.
        EXPECT_NE(line.error.find(c.named), std::string::npos) << line.error;
    }
}

}  // namespace
