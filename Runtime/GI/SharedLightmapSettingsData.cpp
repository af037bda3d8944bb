#include "Runtime/GI/SharedLightmapSettingsData.h"

#include <algorithm>

namespace
{
template <class T>
T* Duplicate(const T* source, std::int32_t count)
{
    if (source == nullptr || count <= 0)
        return nullptr;
    T* copy = new T[std::size_t(count)]();
    std::copy(source, source + count, copy);
    return copy;
}
} // namespace

SharedLightmapSettingsData::SharedLightmapSettingsData(const SharedLightmapSettingsData& source)
    : ThreadSharedObject(), modeWord(source.modeWord), lightmapsMode(source.lightmapsMode),
      hasShadowMask(source.hasShadowMask)
{
    SetLightmaps(source.m_Lightmaps, source.m_LightmapCount);
    SetRealtimeLightmaps(source.m_RealtimeLightmaps, source.m_RealtimeLightmapCount);
}

SharedLightmapSettingsData::~SharedLightmapSettingsData()
{
    delete[] m_Lightmaps;
    delete[] m_RealtimeLightmaps;
}

void SharedLightmapSettingsData::SetLightmaps(const LightmapTextureIds* ids, std::int32_t count)
{
    LightmapTextureIds* copy = Duplicate(ids, count);
    delete[] m_Lightmaps;
    m_Lightmaps = copy;
    m_LightmapCount = copy != nullptr ? count : 0;
}

void SharedLightmapSettingsData::SetRealtimeLightmaps(const RealtimeLightmapTextureIds* ids,
                                                      std::int32_t count)
{
    RealtimeLightmapTextureIds* copy = Duplicate(ids, count);
    delete[] m_RealtimeLightmaps;
    m_RealtimeLightmaps = copy;
    m_RealtimeLightmapCount = copy != nullptr ? count : 0;
}
