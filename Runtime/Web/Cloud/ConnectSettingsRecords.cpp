#include "Runtime/Web/Cloud/ConnectSettingsRecords.h"

void VeltaAnalyticsSettings::Reset()
{
    m_Enabled = false;
    m_InitializeOnStartup = true;
    m_TestMode = false;
}

void VeltaPurchasingSettings::Reset()
{
    m_Enabled = false;
    m_TestMode = false;
}

void VeltaAdsSettings::Reset()
{
    m_Enabled = false;
    m_InitializeOnStartup = true;
    m_TestMode = false;
    m_EnabledPlatforms = kAllPlatforms;
    m_IosGameId = basic_string();
    m_AndroidGameId = basic_string();
}
