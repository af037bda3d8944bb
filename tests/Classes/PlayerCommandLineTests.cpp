#include "Classes/PlayerCommandLine.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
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

// "BatchmodeAccepted"-style names from the arguments, so a failing case names itself.
std::string CaseName(const testing::TestParamInfo<CommandLineCase>& info)
{
    std::string name;
    for (const char* argument : info.param.arguments)
        for (const char* c = argument; *c != '\0'; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
    return (name.empty() ? "NoArguments" : name) + (info.param.accepted ? "Accepted" : "Refused") +
           std::to_string(info.index);
}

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
    testing::Values(
        CommandLineCase{{}, true}, CommandLineCase{{"--help"}, true},
        CommandLineCase{{"--memory-overview"}, true}, CommandLineCase{{"-BATCHMODE"}, true},
        CommandLineCase{{"-debugallocator"}, true},
        CommandLineCase{{"-debugallocator", "2", "-batchmode"}, true},
        CommandLineCase{{"-stackTraceLogType", "Full"}, true},
        CommandLineCase{{"-stackTraceLogType"}, false}, CommandLineCase{{"--frobnicate"}, false},
        CommandLineCase{{"stray"}, false}, CommandLineCase{{"--frames", "120"}, true},
        CommandLineCase{{"--frames", "0"}, true}, CommandLineCase{{"--frames"}, false},
        CommandLineCase{{"--frames", "-3"}, false}, CommandLineCase{{"--frames", "12x"}, false},
        CommandLineCase{{"--frames", "99999999999999999999"}, false},
        CommandLineCase{{"--headless"}, true}, CommandLineCase{{"--data", "some/folder"}, true},
        CommandLineCase{{"--data"}, false}, CommandLineCase{{"--data", ""}, false},
        CommandLineCase{{"--frame-time", "0.0166"}, true},
        CommandLineCase{{"--frame-time", "0"}, false},
        CommandLineCase{{"--frame-time", "-1"}, false},
        CommandLineCase{{"--frame-time", "11"}, false},
        CommandLineCase{{"--frame-time", "nan"}, false},
        CommandLineCase{{"--frame-time", "0.5s"}, false}, CommandLineCase{{"--frame-time"}, false},
        CommandLineCase{{"--time-limit", "2.5"}, true},
        CommandLineCase{{"--time-limit", "0"}, false},
        CommandLineCase{{"--time-limit", "1e9"}, false}, CommandLineCase{{"--time-limit"}, false},
        CommandLineCase{{"--log-level", "warning"}, true},
        CommandLineCase{{"--log-level", "loud"}, false}, CommandLineCase{{"--log-level"}, false},
        CommandLineCase{{"--gfx", "none"}, true}, CommandLineCase{{"--gfx", "metal"}, true},
        CommandLineCase{{"--gfx", "vulkan"}, false}, CommandLineCase{{"--gfx"}, false},
        CommandLineCase{{"--capture-frames", "out"}, true},
        CommandLineCase{{"--capture-frames"}, false},
        CommandLineCase{{"--capture-frames", ""}, false},
        CommandLineCase{{"--capture-every", "4"}, true},
        CommandLineCase{{"--capture-every", "0"}, false},
        CommandLineCase{{"--capture-every", "x"}, false},
        CommandLineCase{{"-force-gfx-st"}, true},
        CommandLineCase{{"-force-gfx-jobs", "off", "-force-gfx-direct"}, true},
        CommandLineCase{{"-force-gfx-jobs", "-force-gfx-mt"}, true}),
    CaseName);

TEST(PlayerCommandLine, FrameCountIsRead)
{
    PlayerCommandLine commandLine;
    ASSERT_TRUE(ParseArguments(commandLine, {"--frames", "42", "-batchmode"}));
    EXPECT_EQ(commandLine.FrameCount(), 42);
}

TEST(PlayerCommandLine, RunOptionsAreRead)
{
    PlayerCommandLine commandLine;
    ASSERT_TRUE(ParseArguments(commandLine, {"--data", "/tmp/game", "--headless", "--frame-time",
                                             "0.05", "--log-level", "error", "--time-limit", "3"}));
    EXPECT_EQ(commandLine.DataFolder(), "/tmp/game");
    EXPECT_TRUE(commandLine.IsHeadless());
    EXPECT_DOUBLE_EQ(commandLine.FrameTime(), 0.05);
    EXPECT_EQ(commandLine.LogLevel(), 1);
    EXPECT_DOUBLE_EQ(commandLine.TimeLimit(), 3.0);
    // The time limit alone ends the run.
    EXPECT_EQ(commandLine.FrameCount(), PlayerCommandLine::kNoFrameLimit);
}

TEST(PlayerCommandLine, CaptureOptionsAreRead)
{
    PlayerCommandLine none;
    ASSERT_TRUE(ParseArguments(none, {"--frames", "3"}));
    EXPECT_TRUE(none.CaptureFolder().empty());
    EXPECT_EQ(none.CaptureInterval(), 1);

    PlayerCommandLine both;
    ASSERT_TRUE(ParseArguments(both, {"--capture-every", "30", "--capture-frames", "out/frames"}));
    EXPECT_EQ(both.CaptureFolder(), "out/frames");
    EXPECT_EQ(both.CaptureInterval(), 30);
}

// With no argument at all the player makes its default run; each option left out of a command
// line keeps its own default.
TEST(PlayerCommandLine, DefaultsOfTheRunAndOfEachOption)
{
    PlayerCommandLine defaultRun;
    ASSERT_TRUE(ParseArguments(defaultRun, {}));
    EXPECT_TRUE(defaultRun.DataFolder().empty());
    EXPECT_TRUE(defaultRun.IsHeadless());
    EXPECT_EQ(defaultRun.FrameCount(), 300);
    EXPECT_DOUBLE_EQ(defaultRun.FrameTime(), 1.0 / 60.0);
    EXPECT_EQ(defaultRun.TimeLimit(), 0.0);
    EXPECT_EQ(defaultRun.LogLevel(), 5);

    PlayerCommandLine oneOption;
    ASSERT_TRUE(ParseArguments(oneOption, {"--log-level", "all"}));
    EXPECT_FALSE(oneOption.IsHeadless());
    EXPECT_EQ(oneOption.FrameCount(), 300);
    EXPECT_EQ(oneOption.FrameTime(), 0.0);
    EXPECT_EQ(oneOption.TimeLimit(), 0.0);
}

TEST(PlayerCommandLine, TheGraphicsApiIsTheShellsNumber)
{
    struct Case
    {
        const char* name;
        int api;
    };
    for (const Case& c : {Case{"none", 0}, Case{"gles", 3}, Case{"metal", 4}})
    {
        PlayerCommandLine commandLine;
        ASSERT_TRUE(ParseArguments(commandLine, {"--gfx", c.name}));
        EXPECT_EQ(commandLine.RenderingApi(), c.api) << c.name;
    }
    PlayerCommandLine defaultRun;
    ASSERT_TRUE(ParseArguments(defaultRun, {}));
    EXPECT_EQ(defaultRun.RenderingApi(), 0);
}

TEST(PlayerCommandLine, LargestFrameCountIsAccepted)
{
    PlayerCommandLine largest;
    EXPECT_TRUE(ParseArguments(largest, {"--frames", "10000000"}));
    EXPECT_EQ(largest.FrameCount(), PlayerCommandLine::kMaxFrameCount);
    PlayerCommandLine beyond;
    EXPECT_FALSE(ParseArguments(beyond, {"--frames", "10000001"}));
}

TEST(PlayerCommandLine, HelpStatesTheDefaultsAndLimits)
{
    const std::string usage = PlayerCommandLine::Usage();
    for (const char* text : {"default: 300", "0 to 10000000", "at most 604800", "at most 10",
                             "60 times a second", "default: all", "exit codes"})
        EXPECT_NE(usage.find(text), std::string::npos) << text;
}

TEST(PlayerCommandLine, NamesTheRefusedOption)
{
    PlayerCommandLine commandLine;
    ASSERT_FALSE(ParseArguments(commandLine, {"--memory-overview", "--bogus"}));
    EXPECT_NE(commandLine.Error().find("--bogus"), std::string::npos);
    EXPECT_TRUE(commandLine.WantsMemoryOverview());
}
} // namespace
