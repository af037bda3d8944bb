#pragma once

#include "Runtime/Core/Log/ConsolePrint.h"
#include "Runtime/Core/Log/LogAssert.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

// One entry as the log's listeners saw it.
struct CapturedLogEntry
{
    std::string message;
    std::string stackTrace;
    LogType type;
    bool onMainThread;
};

// For tests: records every log entry written while it lives (from any thread) and, unless
// asked otherwise, keeps the console quiet, recording the console text instead.
//
//     ScopedLogCapture capture;
//     DoSomethingThatLogs();
//     EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
//     EXPECT_TRUE(capture.Contains("Callback registration failed"));
//
// Captures nest: every live capture records the entries; the innermost one records the console
// text, and the outer one takes over again when it ends.
class ScopedLogCapture
{
public:
    explicit ScopedLogCapture(bool silenceConsole = true);
    ~ScopedLogCapture();

    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    std::vector<CapturedLogEntry> Entries() const;
    size_t Count() const;
    size_t CountOfType(LogType type) const;
    // True when the message of some entry contains the text.
    bool Contains(const char* text) const;
    // Everything printed to the console while the capture silenced it.
    std::string ConsoleText() const;
    void Clear();

private:
    static void OnLogEntry(void* capture, const char* message, const char* stackTrace, LogType type,
                           bool onMainThread);
    static int OnConsolePrint(int level, const char* format, va_list arguments);

    mutable std::mutex m_Mutex;
    std::vector<CapturedLogEntry> m_Entries;
    std::string m_ConsoleText;
    bool m_SilenceConsole;
    ConsolePrintOverride m_PreviousConsoleOverride;
    ScopedLogCapture* m_PreviousConsoleCapture;
};
