#include "Runtime/Scripting/InternalCalls/TerrainInternalCalls.h"

#include "Runtime/Scripting/ScriptingInternalCalls.h"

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
    };
    ScriptingAddInternalCalls(kCalls);
}
