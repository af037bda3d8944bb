#include "Runtime/Core/Log/LogAssert.h"

#include "Runtime/Core/Log/ConsolePrint.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Log/LogEntryCounts.h"
#include "Runtime/Core/Log/LogEntryHook.h"
#include "Runtime/Core/Log/LogEntryRecord.h"
#include "Runtime/Core/Log/LogHandlerList.h"
#include "Runtime/Core/Log/StackTraceLogType.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct FlagCase
{
    uint32_t flags;
    LogType type;
    ConsoleLevel level;
};

class LogFlagDecisionTest : public testing::TestWithParam<FlagCase>
{
};

TEST_P(LogFlagDecisionTest, TypeAndConsoleLevelFollowTheirOwnGroupOrders)
{
    const FlagCase& c = GetParam();
    EXPECT_EQ(LogTypeFromModeFlags(c.flags), c.type);
    EXPECT_EQ(ConsoleLevelFromModeFlags(c.flags), c.level);
}

INSTANTIATE_TEST_SUITE_P(ModeFlags, LogFlagDecisionTest,
                         testing::Values(FlagCase{0x1, kLogTypeError, kConsoleLevelError},
                                         FlagCase{0x2, kLogTypeAssert, kConsoleLevelAssert},
                                         FlagCase{0x4, kLogTypeLog, kConsoleLevelLog},
                                         FlagCase{0x200, kLogTypeWarning, kConsoleLevelWarning},
                                         FlagCase{0x11, kLogTypeError, kConsoleLevelError},
                                         FlagCase{0x8011, kLogTypeError, kConsoleLevelError},
                                         FlagCase{0x20001, kLogTypeException, kConsoleLevelError},
                                         FlagCase{0x20100, kLogTypeException, kConsoleLevelError},
                                         FlagCase{0x804, kLogTypeError, kConsoleLevelLog},
                                         FlagCase{0x1000, kLogTypeWarning, kConsoleLevelError},
                                         FlagCase{0x4100, kLogTypeError, kConsoleLevelError},
                                         FlagCase{0x204000, kLogTypeAssert, kConsoleLevelAssert},
                                         FlagCase{0x4200, kLogTypeWarning, kConsoleLevelWarning},
                                         FlagCase{0x4400, kLogTypeLog, kConsoleLevelLog},
                                         FlagCase{0x24000, kLogTypeException, kConsoleLevelError},
                                         FlagCase{0x8000, kLogTypeLog, kConsoleLevelError},
                                         FlagCase{0x0, kLogTypeLog, kConsoleLevelError}));

// Restores the process-wide log settings that a test changes.
class LogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < kStackTraceModeCount; ++i)
            m_SavedModes[i] = GetStackTraceMode(i);
    }
    void TearDown() override
    {
        for (int i = 0; i < kStackTraceModeCount; ++i)
            SetStackTraceMode(i, m_SavedModes[i]);
        SetStackTraceProvider(nullptr);
        SetLogEntryHook(nullptr);
    }

    int m_SavedModes[kStackTraceModeCount] = {};
};

TEST_F(LogTest, ErrorWithInitialModesPrintsTheLongFormat)
{
    ScopedLogCapture capture;
    EmitLogEntry("Foo", 0, "", 100, kLogFlagError, 0, 0, nullptr);
    EXPECT_EQ(capture.ConsoleText(), "Foo\n \n(Filename:  Line: 100)\n\n");
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, "Foo");
    EXPECT_EQ(capture.Entries()[0].type, kLogTypeError);
    EXPECT_TRUE(capture.Entries()[0].onMainThread);
}

struct ConsoleFormatCase
{
    const char* name;
    int mode;
    uint32_t flags;
    int errorNumber;
    const char* expected;
};

class LogConsoleFormatTest : public LogTest, public testing::WithParamInterface<ConsoleFormatCase>
{
};

TEST_P(LogConsoleFormatTest, PrintsAsTheModeAndFlagsAsk)
{
    const ConsoleFormatCase& c = GetParam();
    SetStackTraceModeForAllTypes(c.mode);
    ScopedLogCapture capture;
    EmitLogEntry("Foo", c.errorNumber, "File.cpp", 7, c.flags, 0, 0, nullptr);
    EXPECT_EQ(capture.ConsoleText(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogConsoleFormatTest,
    testing::Values(ConsoleFormatCase{"PlainLogLine", 0, kLogFlagLog, 0, "Foo\n"},
                    ConsoleFormatCase{"WarningForcesLongFormat", 0, kLogFlagWarning, 0,
                                      "Foo\n \n(Filename: File.cpp Line: 7)\n\n"},
                    ConsoleFormatCase{"ScriptErrorForcesLongFormat", 0, kLogFlagScriptError, 0,
                                      "Foo\n \n(Filename: File.cpp Line: 7)\n\n"},
                    ConsoleFormatCase{"ErrorNumberBeforeFilename", 0, kLogFlagWarning, 5,
                                      "Foo\n \n(Error: 5 Filename: File.cpp Line: 7)\n\n"},
                    ConsoleFormatCase{"FullModeAddsFixedStackTrace", 2, kLogFlagError, 0,
                                      "Foo\nStacktrace is not supported on this platform. \n"
                                      "(Filename: File.cpp Line: 7)\n\n"},
                    ConsoleFormatCase{"NoStackTraceFlagKeepsTracesEmpty", 2,
                                      kLogFlagError | kLogFlagNoStackTrace, 0,
                                      "Foo\n \n(Filename: File.cpp Line: 7)\n\n"}),
    [](const testing::TestParamInfo<ConsoleFormatCase>& info) { return info.param.name; });

TEST_F(LogTest, ModeIndicesOutsideTheTableAreIgnored)
{
    SetStackTraceModeForAllTypes(kStackTraceScriptOnly);
    SetStackTraceMode(-1, kStackTraceFull);
    SetStackTraceMode(kStackTraceModeCount, kStackTraceFull);
    for (int i = 0; i < kStackTraceModeCount; ++i)
        EXPECT_EQ(GetStackTraceMode(i), kStackTraceScriptOnly) << i;
    EXPECT_EQ(GetStackTraceMode(kStackTraceModeCount), kStackTraceNone);
}

TEST_F(LogTest, FullModeHandsTheFixedStackTraceToListeners)
{
    SetStackTraceModeForAllTypes(kStackTraceFull);
    ScopedLogCapture capture;
    EmitLogEntry("Foo", 0, "", 1, kLogFlagError, 0, 0, nullptr);
    EmitLogEntry("Bar", 0, "", 1, kLogFlagError | kLogFlagNoStackTrace, 0, 0, nullptr);
    const std::vector<CapturedLogEntry> entries = capture.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].stackTrace, kStackTraceNotSupportedText);
    EXPECT_EQ(entries[1].stackTrace, "");
}

TEST_F(LogTest, ModeIsTakenFromTheEntrysLogType)
{
    SetStackTraceModeForAllTypes(kStackTraceNone);
    SetStackTraceMode(kLogTypeWarning, kStackTraceFull);
    ScopedLogCapture capture;
    EmitLogEntry("error", 0, "", 1, kLogFlagError, 0, 0, nullptr);
    EmitLogEntry("warning", 0, "", 1, kLogFlagWarning, 0, 0, nullptr);
    const std::vector<CapturedLogEntry> entries = capture.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].stackTrace, "");
    EXPECT_EQ(entries[1].stackTrace, kStackTraceNotSupportedText);
}

void ProviderThatMovesTheEntry(const char* message, LogText& stackTrace, LogText& consoleStackTrace,
                               int, LogText& file, int& line, uint32_t, int)
{
    stackTrace = std::string("trace of ").append(message).c_str();
    consoleStackTrace = "console trace";
    file = "Script.cs";
    line = 42;
}

TEST_F(LogTest, ScriptOnlyModeAsksTheProviderWhichMayMoveFileAndLine)
{
    SetStackTraceModeForAllTypes(kStackTraceScriptOnly);
    SetStackTraceProvider(&ProviderThatMovesTheEntry);
    ScopedLogCapture capture;
    EmitLogEntry("Foo", 0, "Engine.cpp", 3, kLogFlagError, 0, 0, nullptr);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].stackTrace, "trace of Foo");
    EXPECT_EQ(capture.ConsoleText(), "Foo\nconsole trace \n(Filename: Script.cs Line: 42)\n\n");
}

void ProviderThatThrows(const char*, LogText& stackTrace, LogText&, int, LogText& file, int& line,
                        uint32_t, int)
{
    stackTrace = "partial";
    file = "Moved.cs";
    line = 8;
    throw 1;
}

TEST_F(LogTest, FailingProviderStillLetsTheEntryThrough)
{
    SetStackTraceModeForAllTypes(kStackTraceScriptOnly);
    SetStackTraceProvider(&ProviderThatThrows);
    ScopedLogCapture capture;
    EmitLogEntry("Foo", 0, "Engine.cpp", 3, kLogFlagError, 0, 0, nullptr);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].stackTrace, "partial");
    EXPECT_EQ(capture.ConsoleText(), "Foo\n \n(Filename: Moved.cs Line: 8)\n\n");
}

TEST_F(LogTest, ScriptOnlyModeWithoutProviderLeavesTracesEmpty)
{
    SetStackTraceModeForAllTypes(kStackTraceScriptOnly);
    ScopedLogCapture capture;
    EmitLogEntry("Foo", 0, "", 3, kLogFlagError, 0, 0, nullptr);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].stackTrace, "");
}

void ProviderThatLogs(const char*, LogText&, LogText&, int, LogText&, int&, uint32_t, int)
{
    ErrorString("from the provider");
}

TEST_F(LogTest, ProviderThatLogsDoesNotRecurse)
{
    SetStackTraceModeForAllTypes(kStackTraceScriptOnly);
    SetStackTraceProvider(&ProviderThatLogs);
    ScopedLogCapture capture;
    ErrorString("outer");
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, "outer");
}

void ListenerThatLogs(const char*, const char*, LogType, bool)
{
    ErrorString("from the listener");
}

TEST_F(LogTest, ListenerThatLogsLosesItsEntry)
{
    ScopedLogCapture capture;
    GetGlobalCallbacks().logEntry.Register(&ListenerThatLogs);
    ErrorString("outer");
    GetGlobalCallbacks().logEntry.Unregister(&ListenerThatLogs);
    ErrorString("after");
    const std::vector<CapturedLogEntry> entries = capture.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "outer");
    EXPECT_EQ(entries[1].message, "after");
}

// The order in which the receivers of one entry were called.
std::vector<std::string> g_ReceiverOrder;

void RecordListener(const char*, const char*, LogType, bool)
{
    g_ReceiverOrder.push_back("listener");
}

std::string g_HandlerText;
LogType g_HandlerType = kLogTypeLog;

void RecordHandler(LogType type, const char* format, va_list arguments)
{
    char text[256];
    std::vsnprintf(text, sizeof(text), format, arguments);
    g_HandlerText = text;
    g_HandlerType = type;
    g_ReceiverOrder.push_back("handler");
}

int RecordConsole(int, const char*, va_list)
{
    g_ReceiverOrder.push_back("console");
    return 0;
}

struct HookCall
{
    std::string text;
    int errorNumber;
    std::string file;
    int line;
    uint32_t flags;
    int instanceId;
    int identifier;
    void* extra;
};
HookCall g_HookCall;

void RecordHook(const char* text, int errorNumber, const char* file, int line, uint32_t flags,
                int instanceId, int identifier, void* extra)
{
    g_HookCall = {text, errorNumber, file, line, flags, instanceId, identifier, extra};
    g_ReceiverOrder.push_back("hook");
}

class LogReceiverTest : public LogTest
{
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        g_ReceiverOrder.clear();
        g_HandlerText.clear();
        m_PreviousOverride = GetConsolePrintOverride();
        SetConsolePrintOverride(&RecordConsole);
        GetGlobalCallbacks().logEntry.Register(&RecordListener);
        AddLogHandler(&RecordHandler);
        SetLogEntryHook(&RecordHook);
    }
    void TearDown() override
    {
        ReleaseLogHandlers();
        GetGlobalCallbacks().logEntry.Unregister(&RecordListener);
        SetConsolePrintOverride(m_PreviousOverride);
        LogTest::TearDown();
    }

    ConsolePrintOverride m_PreviousOverride = nullptr;
};

TEST_F(LogReceiverTest, ReceiversAreCalledListenersHandlersConsoleHook)
{
    SetStackTraceModeForAllTypes(kStackTraceFull);
    int extra = 0;
    EmitLogEntry("Foo", 0, "F.cpp", 9, kLogFlagWarning, 77, 3, &extra);
    EXPECT_EQ(g_ReceiverOrder,
              (std::vector<std::string>{"listener", "handler", "console", "hook"}));
    EXPECT_EQ(g_HandlerText, "Foo\n\n");
    EXPECT_EQ(g_HandlerType, kLogTypeWarning);
    EXPECT_EQ(g_HookCall.text, std::string("Foo\n") + kStackTraceNotSupportedText);
    EXPECT_EQ(g_HookCall.file, "F.cpp");
    EXPECT_EQ(g_HookCall.line, 9);
    EXPECT_EQ(g_HookCall.flags, uint32_t(kLogFlagWarning));
    EXPECT_EQ(g_HookCall.instanceId, 77);
    EXPECT_EQ(g_HookCall.identifier, 3);
    EXPECT_EQ(g_HookCall.extra, &extra);
}

TEST_F(LogReceiverTest, ErrorNumberSelectsTheHandlerFormatWithTheNumber)
{
    EmitLogEntry("Foo", 12, "", 1, kLogFlagError, 0, 0, nullptr);
    EXPECT_EQ(g_HandlerText, "Foo (Error: 12)\n\n");
}

TEST_F(LogReceiverTest, EntriesWithTheirOwnStackTracesGoStraightToTheSinks)
{
    SetStackTraceModeForAllTypes(kStackTraceFull);
    LogEntryRecord record;
    record.message = "Boom";
    record.stackTrace = "script trace";
    record.consoleStackTrace = "script console trace";
    record.modeFlags = 0x20100;
    WriteLogEntryToSinks(record);
    EXPECT_EQ(g_HookCall.text, "Boom\nscript trace");
}

TEST_F(LogReceiverTest, ReleasedHandlersAreNoLongerCalled)
{
    ReleaseLogHandlers();
    ErrorString("Foo");
    EXPECT_EQ(g_ReceiverOrder, (std::vector<std::string>{"listener", "console", "hook"}));
}

TEST_F(LogTest, EntriesFromAnotherThreadAreMarkedAndDelivered)
{
    ScopedLogCapture capture;
    std::thread worker(
        []
        {
            ErrorString("worker");
            ErrorString("worker again");
        });
    worker.join();
    const std::vector<CapturedLogEntry> entries = capture.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FALSE(entries[0].onMainThread);
    EXPECT_FALSE(entries[1].onMainThread);
}

TEST_F(LogTest, MacrosPassTheirFlagsAndInstanceId)
{
    ScopedLogCapture capture;
    ErrorString(FormatString("error %d", 3));
    WarningString("warning");
    LogString("log");
    ErrorStringObject("object", 5);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 2u);
    EXPECT_EQ(capture.CountOfType(kLogTypeWarning), 1u);
    EXPECT_EQ(capture.CountOfType(kLogTypeLog), 1u);
    EXPECT_TRUE(capture.Contains("error 3"));
}
struct CountCase
{
    const char* name;
    uint32_t flags;
    std::int64_t errors;
    std::int64_t warnings;
    std::int64_t fatalErrors;
};

class LogEntryCountTest : public LogTest, public testing::WithParamInterface<CountCase>
{
};

TEST_P(LogEntryCountTest, EachDeliveredEntryCountsTowardItsType)
{
    const CountCase& c = GetParam();
    ScopedLogCapture capture;
    ResetLogEntryCounts();
    EmitLogEntry("Foo", 0, "", 1, c.flags, 0, 0, nullptr);
    const LogEntryCounts counts = GetLogEntryCounts();
    EXPECT_EQ(counts.errors, c.errors);
    EXPECT_EQ(counts.warnings, c.warnings);
    EXPECT_EQ(counts.fatalErrors, c.fatalErrors);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, LogEntryCountTest,
    testing::Values(CountCase{"Error", kLogFlagError, 1, 0, 0},
                    CountCase{"SevereError", kLogFlagsSevereError, 1, 0, 0},
                    CountCase{"CorruptDataFile", kLogFlagsCriticalError, 1, 0, 1},
                    CountCase{"Assert", kLogFlagAssert, 1, 0, 0},
                    CountCase{"ScriptException", 0x20100, 1, 0, 0},
                    CountCase{"Warning", kLogFlagWarning, 0, 1, 0},
                    CountCase{"WarningPrintedAsError", 0x1000, 0, 1, 0},
                    CountCase{"CriticalBitAloneIsALogLine", kLogFlagCritical, 0, 0, 0},
                    CountCase{"Log", kLogFlagLog, 0, 0, 0}),
    [](const testing::TestParamInfo<CountCase>& info) { return info.param.name; });

TEST_F(LogTest, EntriesDroppedByTheRecursionGuardAreNotCounted)
{
    ScopedLogCapture capture;
    GetGlobalCallbacks().logEntry.Register(&ListenerThatLogs);
    ResetLogEntryCounts();
    WarningString("outer");
    GetGlobalCallbacks().logEntry.Unregister(&ListenerThatLogs);
    EXPECT_EQ(GetLogEntryCounts().warnings, 1);
    EXPECT_EQ(GetLogEntryCounts().errors, 0);
}
} // namespace
