#include "Runtime/Core/Log/LogEntryCounts.h"

#include "Runtime/Core/Log/LogAssert.h"

#include <atomic>

namespace
{
std::atomic<std::int64_t> g_Errors{0};
std::atomic<std::int64_t> g_Warnings{0};
std::atomic<std::int64_t> g_FatalErrors{0};
} // namespace

LogEntryCounts GetLogEntryCounts()
{
    LogEntryCounts counts;
    counts.errors = g_Errors.load(std::memory_order_relaxed);
    counts.warnings = g_Warnings.load(std::memory_order_relaxed);
    counts.fatalErrors = g_FatalErrors.load(std::memory_order_relaxed);
    return counts;
}

void ResetLogEntryCounts()
{
    g_Errors.store(0, std::memory_order_relaxed);
    g_Warnings.store(0, std::memory_order_relaxed);
    g_FatalErrors.store(0, std::memory_order_relaxed);
}

void CountLogEntry(std::uint32_t modeFlags)
{
    switch (LogTypeFromModeFlags(modeFlags))
    {
    case kLogTypeError:
    case kLogTypeAssert:
    case kLogTypeException:
        g_Errors.fetch_add(1, std::memory_order_relaxed);
        if ((modeFlags & kLogFlagCritical) != 0)
            g_FatalErrors.fetch_add(1, std::memory_order_relaxed);
        break;
    case kLogTypeWarning:
        g_Warnings.fetch_add(1, std::memory_order_relaxed);
        break;
    case kLogTypeLog:
        break;
    }
}
