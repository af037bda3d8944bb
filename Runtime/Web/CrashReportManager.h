#pragma once

#include <cstdint>

class ExceptionReporter;

// Runs an exception reporter while a connect session runs with crash reporting enabled and
// the project has a cloud project id; the session's pause flushes it, its stop ends it.
class CrashReportManager
{
public:
    CrashReportManager();
    ~CrashReportManager();
    CrashReportManager(const CrashReportManager&) = delete;
    CrashReportManager& operator=(const CrashReportManager&) = delete;

    // The connect session's notification: 0 stopped, 1 started, 2 paused, 3 resumed.
    void OnSessionStateChanged(std::int32_t state, std::uint64_t sessionId);
    ExceptionReporter* GetReporter() const { return m_Reporter; }

private:
    static void SessionListener(void* manager, int state, std::uint64_t sessionId,
                                std::uint64_t elapsed);

    ExceptionReporter* m_Reporter = nullptr;
};
