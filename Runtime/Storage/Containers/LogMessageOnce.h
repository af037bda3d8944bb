#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>
#include <set>

// Reports a log message only the first time a given (message, mode, object) triple is seen.
// Before start-up created the process-wide "LogMessages" set, and after shutdown destroyed
// it, every message is reported. Not locked.
void LogMessageOnce(const char* message, std::uint32_t modeFlags, int instanceId);
// Forgets every message seen, so that each is reported once more.
void LogMessageOnceClear();

struct LogMessageOnceKey
{
    basic_string message;
    int mode;
    int instanceId;

    // By instance id, then mode, then message (byte-wise, shorter first).
    bool operator<(const LogMessageOnceKey& other) const;
};

// The set of triples already reported.
class LogMessageOnceSet
{
public:
    // Reports the message unless the triple was seen before; answers whether it reported.
    bool ReportOnce(const char* message, std::uint32_t modeFlags, int instanceId);
    void Clear() { m_Keys.clear(); }
    std::size_t Size() const { return m_Keys.size(); }

    // The process-wide "LogMessages" set, null before start-up and after shutdown.
    static LogMessageOnceSet* Instance();

private:
    std::set<LogMessageOnceKey> m_Keys;
};
