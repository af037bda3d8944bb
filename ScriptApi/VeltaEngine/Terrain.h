#pragma once

#include "ScriptApi/VeltaEngine/Behaviour.h"
#include "ScriptApi/VeltaEngine/Object.h"

#include <cstdint>

namespace VeltaEngine
{
// The script-side handle of a terrain asset, with the fixed resolution limits of terrains.
class TerrainData : public Object
{
    QUENIX_CLASS(TerrainData, Object);

public:
    TerrainData() = default;
    // The resolution of the texture-layer weights.
    float GetAlphamapResolutionInternal();

    // Filled once, by the first use of any of them.
    static std::int32_t get_maxHeightmapResolution();
    static std::int32_t get_minDetailResolutionPerPatch();
    static std::int32_t get_maxDetailResolutionPerPatch();
    static std::int32_t get_maxDetailPatchCount();
    static std::int32_t get_minAlphamapResolution();
    static std::int32_t get_maxAlphamapResolution();
    static std::int32_t get_minBaseMapResolution();
    static std::int32_t get_maxBaseMapResolution();

    static inline std::int32_t maxHeightmapResolution = 0;
    static inline std::int32_t minDetailResolutionPerPatch = 0;
    static inline std::int32_t maxDetailResolutionPerPatch = 0;
    static inline std::int32_t maxDetailPatchCount = 0;
    static inline std::int32_t minAlphamapResolution = 0;
    static inline std::int32_t maxAlphamapResolution = 0;
    static inline std::int32_t minBaseMapResolution = 0;
    static inline std::int32_t maxBaseMapResolution = 0;

private:
    // The static constructor's work: the eight limits from the engine, in their order.
    static void EnsureStatics();
    static inline bool s_StaticsReady = false;
};

// The script-side handle of a terrain component.
class Terrain : public Behaviour
{
    QUENIX_CLASS(Terrain, Behaviour);

public:
    Terrain() = default;
    // The terrain's data asset, or null.
    Quenix::Ref<TerrainData> GetTerrainDataInternal();
};
} // namespace VeltaEngine
