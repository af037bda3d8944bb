#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Threads/EngineMutex.h"
#include "Runtime/Web/Cloud/CrashReportPayload.h"

#include <cstdint>
#include <map>

// Sends the script exceptions logged during a connect session to the crash-reporting
// endpoint: the first sighting of each distinct exception at once, its repeats as one report
// with their count at the next flush. Reports are fire-and-forget posts. It stops listening
// after 100 distinct exceptions or one repeated more than 10000 times.
class ExceptionReporter
{
public:
    static constexpr std::size_t kMostDistinctReports = 100;
    static constexpr std::int32_t kMostRepeats = 10000;

    // endpoint is eventUrl "/" projectId.
    ExceptionReporter(const basic_string& eventUrl, const basic_string& projectId,
                      std::uint64_t sessionId);
    ~ExceptionReporter();
    ExceptionReporter(const ExceptionReporter&) = delete;
    ExceptionReporter& operator=(const ExceptionReporter&) = delete;

    // Sends the repeat counts held and forgets every entry; the number of reports sent.
    std::size_t Flush();
    void StopListening();

    bool IsEnabled() const { return m_Enabled; }
    const basic_string& GetEndpoint() const { return m_Endpoint; }
    // The log listener's body (any thread).
    void OnLogEntry(const char* message, const char* stackTrace, LogType type);

private:
    static void LogListener(void* reporter, const char* message, const char* stackTrace,
                            LogType type, bool onMainThread);
    static void FlushListener(void* reporter);
    void Send(CrashReportPayload& payload);

    bool m_Enabled = true;
    bool m_Started = true;
    basic_string m_Endpoint;
    basic_string m_ProjectId;
    std::uint64_t m_SessionId;
    basic_string m_DeviceId;
    basic_string m_CloudUserId;
    EngineMutex m_Lock;
    std::map<CrashReportPayload::FingerprintKey, CrashReportPayload> m_Reports;
};
