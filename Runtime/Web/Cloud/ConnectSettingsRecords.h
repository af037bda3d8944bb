#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

class VeltaConnectSettings;

// The per-service records of the project's connect settings, with their defaults. Reset
// restores the switches (and the ads record's platform mask and game ids); the test and event
// URLs stay.
class BaseConnectSettings
{
public:
    virtual ~BaseConnectSettings() = default;
    virtual void SetOwner(VeltaConnectSettings* owner) { m_Owner = owner; }
    virtual void Reset() { m_Enabled = false; }
    virtual void OwnerDestroyed() {}

    VeltaConnectSettings* m_Owner = nullptr;
    bool m_Enabled = false;
};

class VeltaAnalyticsSettings : public BaseConnectSettings
{
public:
    void Reset() override;
    static const char* TypeName() { return "VeltaAnalyticsSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Transfer(m_InitializeOnStartup, "m_InitializeOnStartup");
        transfer.Transfer(m_TestMode, "m_TestMode");
        transfer.Align();
        transfer.Transfer(m_TestEventUrl, "m_TestEventUrl");
        transfer.Transfer(m_TestConfigUrl, "m_TestConfigUrl");
    }

    bool m_InitializeOnStartup = true;
    bool m_TestMode = false;
    basic_string m_TestEventUrl;
    basic_string m_TestConfigUrl;
};

class VeltaPurchasingSettings : public BaseConnectSettings
{
public:
    void Reset() override;
    static const char* TypeName() { return "VeltaPurchasingSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Transfer(m_TestMode, "m_TestMode");
        transfer.Align();
    }

    bool m_TestMode = false;
};

class VeltaAdsSettings : public BaseConnectSettings
{
public:
    static constexpr std::uint32_t kAllPlatforms = 0xFFFFFFFFu;
    void Reset() override;
    static const char* TypeName() { return "VeltaAdsSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Transfer(m_InitializeOnStartup, "m_InitializeOnStartup");
        transfer.Transfer(m_TestMode, "m_TestMode");
        transfer.Align();
        transfer.Transfer(m_EnabledPlatforms, "m_EnabledPlatforms");
        transfer.Transfer(m_IosGameId, "m_IosGameId");
        transfer.Transfer(m_AndroidGameId, "m_AndroidGameId");
    }

    bool m_InitializeOnStartup = true;
    bool m_TestMode = false;
    std::uint32_t m_EnabledPlatforms = kAllPlatforms;
    basic_string m_IosGameId;
    basic_string m_AndroidGameId;
};

class PerformanceReportingSettings : public BaseConnectSettings
{
public:
    static const char* TypeName() { return "PerformanceReportingSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Align();
    }
};

class CrashReportingSettings : public BaseConnectSettings
{
public:
    static const char* TypeName() { return "CrashReportingSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_EventUrl, "m_EventUrl");
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Align();
    }

    basic_string m_EventUrl;
};
