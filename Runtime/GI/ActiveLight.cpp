#include "Runtime/GI/ActiveLight.h"

#include "Runtime/GI/SharedLightData.h"

ActiveLight& ActiveLights::Append(SharedLightData& light)
{
    light.Retain();
    m_Records.emplace_back();
    m_Records.back().light = &light;
    return m_Records.back();
}

void ActiveLights::Clear()
{
    for (ActiveLight& record : m_Records)
        record.light->Release();
    m_Records.clear();
    hasMainLight = false;
    directionalCount = visibleSpotCount = visiblePointCount = 0;
    offscreenSpotCount = offscreenPointCount = 0;
    anyDirectionalShadows = false;
}
