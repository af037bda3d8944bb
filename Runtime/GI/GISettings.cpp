#include "Runtime/GI/GISettings.h"

bool GISettings::UsesRealtimeGI() const
{
    return m_EnableRealtimeLightmaps != 0 &&
           (m_EnvironmentLightingMode == 0 || m_EnableBakedLightmaps == 0);
}
