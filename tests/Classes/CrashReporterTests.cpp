#include "Classes/CrashReporter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace
{
[[noreturn]] void EarlierHandler()
{
    std::fputs("earlier handler ran\n", stderr);
    std::_Exit(3);
}

// An exception that leaves a function that throws nothing ends in the terminate handler,
// whatever catches around the call.
template <class Exception>
[[noreturn]] void Throw(const char* what)
{
    throw Exception(what);
}

template <class Exception>
void ThrowPastEveryCatch(const char* what) noexcept
{
    Throw<Exception>(what);
}

TEST(CrashReporterDeathTest, AnUncaughtExceptionIsLoggedBeforeTheDefaultEnd)
{
    EXPECT_DEATH(
        {
            std::set_terminate(nullptr);
            InstallUncaughtExceptionHandler();
            ThrowPastEveryCatch<std::runtime_error>("boom");
        },
        "Uncaught exception: std::runtime_error: boom");
}

TEST(CrashReporterDeathTest, TheEarlierHandlerRunsAfterTheLogLine)
{
    EXPECT_EXIT(
        {
            std::set_terminate(&EarlierHandler);
            InstallUncaughtExceptionHandler();
            ThrowPastEveryCatch<std::logic_error>("late");
        },
        testing::ExitedWithCode(3), "Uncaught exception: std::logic_error: late(.|\n)*earlier handler ran");
}

TEST(CrashReporterTest, TheLogLineNamesAnExceptionOutsideTheStandardOnes)
{
    char text[512];
    FormatUncaughtException(std::make_exception_ptr(42), text, int(sizeof(text)));
    EXPECT_NE(std::string(text).find("Uncaught exception: int: not a standard exception"),
              std::string::npos);
    FormatUncaughtException(nullptr, text, int(sizeof(text)));
    EXPECT_NE(std::string(text).find("no exception is being handled"), std::string::npos);
}

TEST(CrashReporterDeathTest, TheTrapStopsTheProcessAtOnce)
{
    EXPECT_DEATH(ShellTrap(), "");
}
} // namespace
