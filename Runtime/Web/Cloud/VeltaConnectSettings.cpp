#include "Runtime/Web/Cloud/VeltaConnectSettings.h"

namespace
{
VeltaConnectSettings* s_Settings = nullptr;
} // namespace

VeltaConnectSettings::VeltaConnectSettings()
    : records{&crashReporting, &purchasing, &analytics, &ads, &performanceReporting}
{
    for (BaseConnectSettings* record : records)
        record->SetOwner(this);
}

VeltaConnectSettings::~VeltaConnectSettings()
{
    for (BaseConnectSettings* record : records)
        record->OwnerDestroyed();
    if (s_Settings == this)
        s_Settings = nullptr;
}

void VeltaConnectSettings::Reset()
{
    m_Enabled = false;
    m_TestMode = false;
    m_TestInitMode = 0;
    for (BaseConnectSettings* record : records)
        record->Reset();
}

VeltaConnectSettings* GetVeltaConnectSettings()
{
    return s_Settings;
}

void SetVeltaConnectSettings(VeltaConnectSettings* settings)
{
    s_Settings = settings;
}

CrashReportingSettings* GetCrashReportingSettings()
{
    return s_Settings != nullptr ? &s_Settings->crashReporting : nullptr;
}

VeltaAnalyticsSettings* GetAnalyticsSettings()
{
    return s_Settings != nullptr ? &s_Settings->analytics : nullptr;
}

PerformanceReportingSettings* GetPerformanceReportingSettings()
{
    return s_Settings != nullptr ? &s_Settings->performanceReporting : nullptr;
}

VeltaAdsSettings* GetAdsSettings()
{
    return s_Settings != nullptr ? &s_Settings->ads : nullptr;
}
