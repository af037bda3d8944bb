#pragma once

#include "Runtime/GI/LightmapSceneRange.h"

#include <cstdint>

// The terrain module's interface as the lighting code reaches it (GetITerrainManagerInterface;
// null while the module is absent). Terrains keep their own lightmap indices, which move with
// the lightmap and GI atlas lists of the loaded scenes.
class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;

    // A scene was loaded additively after lightmapCount lightmaps and atlasCount GI atlases:
    // its terrains' static and dynamic indices move up by those counts.
    virtual void OffsetSceneLightmapIndices(std::int32_t sceneHandle, std::int32_t lightmapCount,
                                            std::int32_t atlasCount) = 0;
    // A scene's part was removed: indices at or above each shift's low value move by its high.
    virtual void ShiftLightmapIndices(const LightmapIndexShift& lightmaps,
                                      const LightmapIndexShift& atlases) = 0;
};
