#include "Classes/PlayerCommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
bool ParseArguments(PlayerCommandLine& commandLine, std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "velta-player");
    return commandLine.Parse(static_cast<int>(arguments.size()), arguments.data());
}

struct CommandLineCase
{
    std::vector<const char*> arguments;
    bool accepted;
};

class PlayerCommandLineCases : public testing::TestWithParam<CommandLineCase>
{
};

TEST_P(PlayerCommandLineCases, AcceptsKnownOptionsAndRefusesOthers)
{
    PlayerCommandLine commandLine;
    EXPECT_EQ(ParseArguments(commandLine, GetParam().arguments), GetParam().accepted);
    EXPECT_EQ(commandLine.Error().empty(), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Options, PlayerCommandLineCases,
    testing::Values(CommandLineCase{{}, true}, CommandLineCase{{"--help"}, true},
                    CommandLineCase{{"--memory-overview"}, true},
                    CommandLineCase{{"-BATCHMODE"}, true},
                    CommandLineCase{{"-debugallocator"}, true},
                    CommandLineCase{{"-debugallocator", "2", "-batchmode"}, true},
                    CommandLineCase{{"-stackTraceLogType", "Full"}, true},
                    CommandLineCase{{"-stackTraceLogType"}, false},
                    CommandLineCase{{"--frobnicate"}, false},
                    CommandLineCase{{"stray"}, false}));

TEST(PlayerCommandLine, NamesTheRefusedOption)
{
    PlayerCommandLine commandLine;
    ASSERT_FALSE(ParseArguments(commandLine, {"--memory-overview", "--bogus"}));
    EXPECT_NE(commandLine.Error().find("--bogus"), std::string::npos);
    EXPECT_TRUE(commandLine.WantsMemoryOverview());
}
} // namespace
