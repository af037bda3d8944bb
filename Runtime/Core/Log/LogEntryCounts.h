#pragma once

#include <cstdint>

// How many entries the log has delivered since the process started (or since the last reset),
// by what they count as: errors take in asserts and exceptions; fatal errors are the errors
// that also carry the critical flag (a corrupted data file, out of memory). Entries dropped
// by the recursion guard are not counted. Any thread may log; the counts are atomic.
struct LogEntryCounts
{
    std::int64_t errors = 0;
    std::int64_t warnings = 0;
    std::int64_t fatalErrors = 0;
};

LogEntryCounts GetLogEntryCounts();
void ResetLogEntryCounts();

// Called by the log for every entry it delivers.
void CountLogEntry(std::uint32_t modeFlags);
