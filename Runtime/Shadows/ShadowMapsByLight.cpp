#include "Runtime/Shadows/ShadowMapsByLight.h"

#include "Runtime/Shadows/ShadowMapRender.h"

const ShadowMapRecord* ShadowMapsByLight::Find(std::int32_t lightInstanceId) const
{
    for (const Entry& entry : m_Entries)
        if (entry.lightInstanceId == lightInstanceId)
            return &entry.record;
    return nullptr;
}

void ShadowMapsByLight::Record(std::int32_t lightInstanceId, const ShadowMapRecord& record)
{
    for (Entry& entry : m_Entries)
        if (entry.lightInstanceId == lightInstanceId)
        {
            if (entry.record.texture != record.texture)
                ReleaseShadowMap(entry.record.texture);
            entry.record = record;
            return;
        }
    m_Entries.push_back({lightInstanceId, record});
}

void ShadowMapsByLight::ReleaseMaps()
{
    for (Entry& entry : m_Entries)
        ReleaseShadowMap(entry.record.texture);
    m_Entries.clear();
}
