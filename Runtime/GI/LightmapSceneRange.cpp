#include "Runtime/GI/LightmapSceneRange.h"

int FindLightmapSceneRange(const LightmapSceneRanges& ranges, std::int32_t sceneHandle)
{
    for (std::size_t i = 0; i < ranges.size(); ++i)
        if (ranges[i].sceneHandle == sceneHandle)
            return int(i);
    return -1;
}

void ResetLightmapSceneRanges(std::int32_t sceneHandle, std::int32_t count,
                              LightmapSceneRanges& ranges)
{
    if (count == 0)
        return;
    ranges.assign(1, LightmapSceneRange{sceneHandle, 0, count});
}

void PushLightmapSceneRange(std::int32_t sceneHandle, std::int32_t first, std::int32_t count,
                            LightmapSceneRanges& ranges)
{
    ranges.push_back(LightmapSceneRange{sceneHandle, first, count});
}
