#include "Runtime/Core/Utilities/LaunchArguments.h"

#include "Runtime/Core/Log/StackTraceLogType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Holds the argument array for as long as the launch arguments refer to it, and restores the
// process's state afterwards.
class LaunchArguments : public testing::Test
{
protected:
    void Launch(std::vector<const char*> arguments)
    {
        m_Arguments = std::move(arguments);
        m_Arguments.insert(m_Arguments.begin(), "/opt/velta/player");
        InitCommandLine(static_cast<int>(m_Arguments.size()), m_Arguments.data());
    }

    void SetUp() override
    {
        for (int i = 0; i < kStackTraceModeCount; ++i)
            m_SavedModes.push_back(GetStackTraceMode(i));
    }

    void TearDown() override
    {
        InitCommandLine(0, nullptr);
        for (int i = 0; i < kStackTraceModeCount; ++i)
            SetStackTraceMode(i, m_SavedModes[i]);
    }

    std::vector<std::string> Values(const char* name)
    {
        std::vector<std::string> values;
        for (const basic_string& value : GetCommandLineArgumentValues(name))
            values.emplace_back(value.c_str());
        return values;
    }

    std::vector<const char*> m_Arguments;
    std::vector<int> m_SavedModes;
};

TEST_F(LaunchArguments, OptionsMatchCaseInsensitively)
{
    Launch({"-BATCHMODE"});
    EXPECT_TRUE(HasCommandLineArgument("batchmode"));
    EXPECT_TRUE(IsBatchMode());
    EXPECT_FALSE(IsHumanControlled());
    EXPECT_FALSE(HasCommandLineArgument("batch"));
    EXPECT_FALSE(HasCommandLineArgument("BATCHMODE-"));
}

TEST_F(LaunchArguments, ProgramPathIsSearchedToo)
{
    m_Arguments = {"-automated"};
    InitCommandLine(1, m_Arguments.data());
    EXPECT_TRUE(HasCommandLineArgument("automated"));
    EXPECT_FALSE(IsHumanControlled());
}

struct RunModeCase
{
    std::vector<const char*> arguments;
    bool batchMode;
    bool humanControlled;
};

class LaunchRunModes : public LaunchArguments, public testing::WithParamInterface<RunModeCase>
{
};

TEST_P(LaunchRunModes, FlagsFollowTheOptions)
{
    Launch(GetParam().arguments);
    EXPECT_EQ(IsBatchMode(), GetParam().batchMode);
    EXPECT_EQ(IsHumanControlled(), GetParam().humanControlled);
}

INSTANTIATE_TEST_SUITE_P(Options, LaunchRunModes,
                         testing::Values(RunModeCase{{}, false, true},
                                         RunModeCase{{"-batchmode"}, true, false},
                                         RunModeCase{{"-runTests"}, false, false},
                                         RunModeCase{{"-runEditorTests"}, false, false},
                                         RunModeCase{{"-automated"}, false, false},
                                         RunModeCase{{"batchmode"}, false, true}));

TEST_F(LaunchArguments, ValuesRunUpToTheNextOptionAndALoneDashIsAValue)
{
    Launch({"-logFile", "-", "x", "-y", "z"});
    EXPECT_EQ(Values("logFile"), (std::vector<std::string>{"-", "x"}));
    EXPECT_STREQ(GetCommandLineArgumentValue("logfile").c_str(), "-");
    EXPECT_EQ(Values("y"), (std::vector<std::string>{"z"}));
}

TEST_F(LaunchArguments, MissingOptionOrValueReadsAsEmpty)
{
    Launch({"-a", "-b"});
    EXPECT_TRUE(Values("missing").empty());
    EXPECT_TRUE(Values("a").empty());
    EXPECT_STREQ(GetCommandLineArgumentValue("a").c_str(), "");
    EXPECT_STREQ(GetCommandLineArgumentValue("b").c_str(), "");
    EXPECT_STREQ(GetCommandLineArgumentValue("missing").c_str(), "");
}

TEST_F(LaunchArguments, OnlyTheFirstOccurrenceCounts)
{
    Launch({"-mode", "one", "-mode", "two"});
    EXPECT_EQ(Values("mode"), (std::vector<std::string>{"one"}));
}

TEST_F(LaunchArguments, BatchModeCanBeSetLater)
{
    Launch({});
    SetBatchMode(true);
    EXPECT_TRUE(IsBatchMode());
    EXPECT_FALSE(IsHumanControlled());
}

struct StackTraceCase
{
    const char* value;
    int expectedMode; // -1: the modes stay as they were
};

class LaunchStackTraceOption : public LaunchArguments,
                               public testing::WithParamInterface<StackTraceCase>
{
};

TEST_P(LaunchStackTraceOption, SetsEveryLogTypeForExactValuesOnly)
{
    SetStackTraceModeForAllTypes(kStackTraceScriptOnly);
    SetStackTraceMode(3, kStackTraceNone);
    Launch({"-stackTraceLogType", GetParam().value});
    for (int i = 0; i < kStackTraceModeCount; ++i)
    {
        const int unchanged = i == 3 ? kStackTraceNone : kStackTraceScriptOnly;
        const int expected = GetParam().expectedMode < 0 ? unchanged : GetParam().expectedMode;
        EXPECT_EQ(GetStackTraceMode(i), expected) << "log type " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Values, LaunchStackTraceOption,
                         testing::Values(StackTraceCase{"None", kStackTraceNone},
                                         StackTraceCase{"ScriptOnly", kStackTraceScriptOnly},
                                         StackTraceCase{"Full", kStackTraceFull},
                                         StackTraceCase{"full", -1}, StackTraceCase{"-x", -1}));
} // namespace
