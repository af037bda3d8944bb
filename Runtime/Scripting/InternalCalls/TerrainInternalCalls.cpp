#include "Runtime/Scripting/InternalCalls/TerrainInternalCalls.h"

#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
template <class T>
T& SelfOf(ScriptingObject* self)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native == nullptr || !native->Is<T>())
        ThrowNullReferenceException();
    return *static_cast<T*>(native);
}
} // namespace

float TerrainData_GetAlphamapResolutionInternal(ScriptingObject* self)
{
    return static_cast<float>(SelfOf<TerrainData>(self).GetAlphamapResolution());
}

ScriptingObjectPtr Terrain_GetTerrainDataInternal(ScriptingObject* self)
{
    return GetOrCreateManagedWrapper(SelfOf<Terrain>(self).GetTerrainData());
}

std::int32_t TerrainData_Internal_GetMaximumResolution()
{
    return 34816;
}

std::int32_t TerrainData_Internal_GetMinimumDetailResolutionPerPatch()
{
    return 8;
}

std::int32_t TerrainData_Internal_GetMaximumDetailResolutionPerPatch()
{
    return 1000;
}

std::int32_t TerrainData_Internal_GetMaximumDetailPatchCount()
{
    return 10000;
}

std::int32_t TerrainData_Internal_GetMinimumAlphamapResolution()
{
    return 16;
}

std::int32_t TerrainData_Internal_GetMaximumAlphamapResolution()
{
    return 2048;
}

std::int32_t TerrainData_Internal_GetMinimumBaseMapResolution()
{
    return 16;
}

std::int32_t TerrainData_Internal_GetMaximumBaseMapResolution()
{
    return 2048;
}

void RegisterTerrainLimitInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        VELTA_INTERNAL_CALL("TerrainData", "Internal_GetMaximumResolution", TerrainData_Internal_GetMaximumResolution),
        VELTA_INTERNAL_CALL("TerrainData", "Internal_GetMinimumDetailResolutionPerPatch",
                            TerrainData_Internal_GetMinimumDetailResolutionPerPatch),
        VELTA_INTERNAL_CALL("TerrainData", "Internal_GetMaximumDetailResolutionPerPatch",
                            TerrainData_Internal_GetMaximumDetailResolutionPerPatch),
        VELTA_INTERNAL_CALL("TerrainData", "Internal_GetMaximumDetailPatchCount",
                            TerrainData_Internal_GetMaximumDetailPatchCount),
        VELTA_INTERNAL_CALL("TerrainData", "Internal_GetMinimumAlphamapResolution",
                            TerrainData_Internal_GetMinimumAlphamapResolution),
        VELTA_INTERNAL_CALL("TerrainData", "Internal_GetMaximumAlphamapResolution",
                            TerrainData_Internal_GetMaximumAlphamapResolution),
        VELTA_INTERNAL_CALL("TerrainData", "Internal_GetMinimumBaseMapResolution",
                            TerrainData_Internal_GetMinimumBaseMapResolution),
        VELTA_INTERNAL_CALL("TerrainData", "Internal_GetMaximumBaseMapResolution",
                            TerrainData_Internal_GetMaximumBaseMapResolution),
        VELTA_INTERNAL_CALL("TerrainData", "GetAlphamapResolutionInternal", TerrainData_GetAlphamapResolutionInternal),
        VELTA_INTERNAL_CALL("Terrain", "GetTerrainDataInternal", Terrain_GetTerrainDataInternal),
    };
    ScriptingAddInternalCalls(kCalls);
}
