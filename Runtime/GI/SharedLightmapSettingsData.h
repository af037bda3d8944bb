#pragma once

#include "Runtime/Core/Threads/ThreadSharedObject.h"

#include <cstdint>

// The texture ids of one lightmap: colour, directional and shadow mask.
struct LightmapTextureIds
{
    std::int32_t lightmap = 0;
    std::int32_t directionalLightmap = 0;
    std::int32_t shadowMask = 0;
};

// Three words per realtime lightmap, as the GI runtime gives them.
struct RealtimeLightmapTextureIds
{
    std::uint32_t words[3] = {};
};

// The render thread's copy of the lightmap texture ids. Shared by reference; whoever changes it
// while it is shared copies it first. Made with new; the last Release frees it.
class SharedLightmapSettingsData : public ThreadSharedObject
{
public:
    SharedLightmapSettingsData() = default;
    // A copy with one reference: the mode and the shadow-mask flag, and duplicates of the
    // non-empty arrays (empty ones stay null).
    SharedLightmapSettingsData(const SharedLightmapSettingsData& source);

    // No data sets it; a transfer turns a 2 into 1 (and the GI settings to baked only).
    std::int32_t modeWord = 1;
    std::int32_t lightmapsMode = 1;
    std::int32_t hasShadowMask = 0;

    const LightmapTextureIds* Lightmaps() const { return m_Lightmaps; }
    std::int32_t LightmapCount() const { return m_LightmapCount; }
    const RealtimeLightmapTextureIds* RealtimeLightmaps() const { return m_RealtimeLightmaps; }
    std::int32_t RealtimeLightmapCount() const { return m_RealtimeLightmapCount; }

    void SetLightmaps(const LightmapTextureIds* ids, std::int32_t count);
    void SetRealtimeLightmaps(const RealtimeLightmapTextureIds* ids, std::int32_t count);

protected:
    ~SharedLightmapSettingsData() override;

private:
    LightmapTextureIds* m_Lightmaps = nullptr;
    std::int32_t m_LightmapCount = 0;
    RealtimeLightmapTextureIds* m_RealtimeLightmaps = nullptr;
    std::int32_t m_RealtimeLightmapCount = 0;
};
