#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Web/Cloud/ConnectSettingsRecords.h"

#include <cstdint>
#include <vector>

// The project's settings for the online services: the connect switches and test overrides
// and the five per-service records. It also caches the cloud user id.
class VeltaConnectSettings
{
public:
    VeltaConnectSettings();
    ~VeltaConnectSettings();
    VeltaConnectSettings(const VeltaConnectSettings&) = delete;
    VeltaConnectSettings& operator=(const VeltaConnectSettings&) = delete;

    // Switches and records back to their defaults; the test URLs stay.
    void Reset();

    CrashReportingSettings crashReporting;
    VeltaPurchasingSettings purchasing;
    VeltaAnalyticsSettings analytics;
    VeltaAdsSettings ads;
    PerformanceReportingSettings performanceReporting;
    std::vector<BaseConnectSettings*> records;
    basic_string cloudUserId;
    bool m_Enabled = false;
    bool m_TestMode = false;
    basic_string m_TestEventUrl;
    basic_string m_TestConfigUrl;
    std::int32_t m_TestInitMode = 0;
};

// The project's settings while they are loaded, else null.
VeltaConnectSettings* GetVeltaConnectSettings();
void SetVeltaConnectSettings(VeltaConnectSettings* settings);
CrashReportingSettings* GetCrashReportingSettings();
VeltaAnalyticsSettings* GetAnalyticsSettings();
PerformanceReportingSettings* GetPerformanceReportingSettings();
VeltaAdsSettings* GetAdsSettings();
