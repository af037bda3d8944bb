#include "ScriptApi/VeltaEngine/Terrain.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/ComponentQueries.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
float TerrainData::GetAlphamapResolutionInternal()
{
    return InternalCall<"VeltaEngine.TerrainData::GetAlphamapResolutionInternal()",
                        float(Quenix::Object*)>::Invoke(this);
}

void TerrainData::EnsureStatics()
{
    if (s_StaticsReady)
        return;
    maxHeightmapResolution =
        InternalCall<"VeltaEngine.TerrainData::Internal_GetMaximumResolution()", std::int32_t()>::Invoke();
    minDetailResolutionPerPatch =
        InternalCall<"VeltaEngine.TerrainData::Internal_GetMinimumDetailResolutionPerPatch()",
                     std::int32_t()>::Invoke();
    maxDetailResolutionPerPatch =
        InternalCall<"VeltaEngine.TerrainData::Internal_GetMaximumDetailResolutionPerPatch()",
                     std::int32_t()>::Invoke();
    maxDetailPatchCount =
        InternalCall<"VeltaEngine.TerrainData::Internal_GetMaximumDetailPatchCount()", std::int32_t()>::Invoke();
    minAlphamapResolution =
        InternalCall<"VeltaEngine.TerrainData::Internal_GetMinimumAlphamapResolution()", std::int32_t()>::Invoke();
    maxAlphamapResolution =
        InternalCall<"VeltaEngine.TerrainData::Internal_GetMaximumAlphamapResolution()", std::int32_t()>::Invoke();
    minBaseMapResolution =
        InternalCall<"VeltaEngine.TerrainData::Internal_GetMinimumBaseMapResolution()", std::int32_t()>::Invoke();
    maxBaseMapResolution =
        InternalCall<"VeltaEngine.TerrainData::Internal_GetMaximumBaseMapResolution()", std::int32_t()>::Invoke();
    s_StaticsReady = true;
}

#define VELTA_TERRAIN_LIMIT(name)                                                                  \
    std::int32_t TerrainData::get_##name()                                                         \
    {                                                                                              \
        EnsureStatics();                                                                           \
        return name;                                                                               \
    }
VELTA_TERRAIN_LIMIT(maxHeightmapResolution)
VELTA_TERRAIN_LIMIT(minDetailResolutionPerPatch)
VELTA_TERRAIN_LIMIT(maxDetailResolutionPerPatch)
VELTA_TERRAIN_LIMIT(maxDetailPatchCount)
VELTA_TERRAIN_LIMIT(minAlphamapResolution)
VELTA_TERRAIN_LIMIT(maxAlphamapResolution)
VELTA_TERRAIN_LIMIT(minBaseMapResolution)
VELTA_TERRAIN_LIMIT(maxBaseMapResolution)
#undef VELTA_TERRAIN_LIMIT

Quenix::Ref<TerrainData> Terrain::GetTerrainDataInternal()
{
    return CastComponent<TerrainData>(
        InternalCall<"VeltaEngine.Terrain::GetTerrainDataInternal()", Quenix::Ref<Quenix::Object>(Quenix::Object*)>::Invoke(
            this));
}

const Quenix::ClassInfo& TerrainData::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeStaticField(&TerrainData::maxHeightmapResolution, "maxHeightmapResolution", kFieldPublic),
        DescribeStaticField(&TerrainData::minDetailResolutionPerPatch, "minDetailResolutionPerPatch", kFieldPublic),
        DescribeStaticField(&TerrainData::maxDetailResolutionPerPatch, "maxDetailResolutionPerPatch", kFieldPublic),
        DescribeStaticField(&TerrainData::maxDetailPatchCount, "maxDetailPatchCount", kFieldPublic),
        DescribeStaticField(&TerrainData::minAlphamapResolution, "minAlphamapResolution", kFieldPublic),
        DescribeStaticField(&TerrainData::maxAlphamapResolution, "maxAlphamapResolution", kFieldPublic),
        DescribeStaticField(&TerrainData::minBaseMapResolution, "minBaseMapResolution", kFieldPublic),
        DescribeStaticField(&TerrainData::maxBaseMapResolution, "maxBaseMapResolution", kFieldPublic),
    };
    static const ClassInfo info = DescribeClass<TerrainData>("VeltaEngine", "TerrainData", fields);
    return info;
}

const Quenix::ClassInfo& Terrain::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Terrain>("VeltaEngine", "Terrain");
    return info;
}
} // namespace VeltaEngine
