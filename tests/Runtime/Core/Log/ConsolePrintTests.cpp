#include "Runtime/Core/Log/ConsolePrint.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Log/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
int g_OverrideResult = 0;
std::vector<std::pair<int, std::string>> g_OverrideCalls;

int RecordingOverride(int level, const char* format, va_list arguments)
{
    char text[256];
    std::vsnprintf(text, sizeof(text), format, arguments);
    g_OverrideCalls.emplace_back(level, text);
    return g_OverrideResult;
}

class ConsoleOverrideTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_OverrideCalls.clear();
        m_Previous = GetConsolePrintOverride();
        SetConsolePrintOverride(&RecordingOverride);
    }
    void TearDown() override { SetConsolePrintOverride(m_Previous); }

    std::string PrintAndCaptureStdout(int overrideResult)
    {
        g_OverrideResult = overrideResult;
        testing::internal::CaptureStdout();
        PrintfToConsole("value %d\n", 7);
        return testing::internal::GetCapturedStdout();
    }

    ConsolePrintOverride m_Previous = nullptr;
};

TEST_F(ConsoleOverrideTest, ResultBitZeroDecidesWhetherTheStreamPrintsToo)
{
    EXPECT_EQ(PrintAndCaptureStdout(0), "");
    EXPECT_EQ(PrintAndCaptureStdout(1), "value 7\n");
    ASSERT_EQ(g_OverrideCalls.size(), 2u);
    EXPECT_EQ(g_OverrideCalls[0],
              std::make_pair(int(kConsoleLevelPlain), std::string("value 7\n")));
    EXPECT_EQ(g_OverrideCalls[1].second, "value 7\n");
}

TEST_F(ConsoleOverrideTest, PrintersUseTheirLevels)
{
    ConsolePrintError("e");
    ConsolePrintAssert("a");
    ConsolePrintWarning("w");
    ConsolePrintLog("l");
    ASSERT_EQ(g_OverrideCalls.size(), 4u);
    EXPECT_EQ(g_OverrideCalls[0].first, kConsoleLevelError);
    EXPECT_EQ(g_OverrideCalls[1].first, kConsoleLevelAssert);
    EXPECT_EQ(g_OverrideCalls[2].first, kConsoleLevelWarning);
    EXPECT_EQ(g_OverrideCalls[3].first, kConsoleLevelLog);
}

TEST_F(ConsoleOverrideTest, PrintfToConsoleReachesNoListener)
{
    ScopedLogCapture capture(false);
    PrintfToConsole("diagnostic\n");
    EXPECT_EQ(capture.Count(), 0u);
}

TEST(PrintLongTextToConsole, SkipsEmptyLinesAndCutsLongOnes)
{
    struct Case
    {
        std::string text;
        int maximum;
        std::vector<size_t> pieceLengths;
    };
    const Case cases[] = {
        {"\n\na\r\n\r\nb", -1, {1, 1}},
        {std::string(3000, 'x'), -1, {1023, 1023, 954}},
        {std::string(5, 'x') + "\n" + std::string(2, 'y'), 2, {2, 2, 1, 2}},
        {"", -1, {}},
        {"\r\n\r\n", -1, {}},
        {"abc", 0, {1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        ScopedLogCapture capture;
        PrintLongTextToConsole(c.text.c_str(), c.maximum);
        std::vector<size_t> lengths;
        const std::string printed = capture.ConsoleText();
        size_t start = 0;
        for (size_t end = printed.find('\n'); end != std::string::npos;
             start = end + 1, end = printed.find('\n', start))
            lengths.push_back(end - start);
        EXPECT_EQ(lengths, c.pieceLengths) << "text of " << c.text.size() << " characters";
    }
}

TEST(PrintLongTextToConsole, PrintsTheLinesThemselves)
{
    ScopedLogCapture capture;
    PrintLongTextToConsole("\n\na\r\n\r\nb");
    EXPECT_EQ(capture.ConsoleText(), "a\nb\n");
}
} // namespace
