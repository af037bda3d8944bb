#pragma once

#include <cstdint>
#include <vector>

// The contiguous part of a list (GI systems, lightmaps) that one loaded scene contributed.
struct LightmapSceneRange
{
    std::int32_t sceneHandle = 0;
    std::int32_t first = 0;
    std::int32_t count = 0;
};

using LightmapSceneRanges = std::vector<LightmapSceneRange>;

// How removing a scene's part moved the indices after it: indices at or above low (compared
// unsigned) move by the signed amount high. {0xFFFFFFFF, 0} moves nothing.
struct LightmapIndexShift
{
    std::uint32_t low = 0xFFFFFFFFu;
    std::int32_t high = 0;

    bool Moves() const { return high != 0; }
};

// The first range of the scene, or -1.
int FindLightmapSceneRange(const LightmapSceneRanges& ranges, std::int32_t sceneHandle);
// The list becomes the one range {scene, 0, count}; a count of 0 leaves it as it was.
void ResetLightmapSceneRanges(std::int32_t sceneHandle, std::int32_t count,
                              LightmapSceneRanges& ranges);
void PushLightmapSceneRange(std::int32_t sceneHandle, std::int32_t first, std::int32_t count,
                            LightmapSceneRanges& ranges);
