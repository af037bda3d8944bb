#pragma once

#include <cstdint>

// The fixed resolution limits of the script class VeltaEngine.TerrainData, and the two object
// queries of VeltaEngine.TerrainData and VeltaEngine.Terrain.

std::int32_t TerrainData_Internal_GetMaximumResolution();
std::int32_t TerrainData_Internal_GetMinimumDetailResolutionPerPatch();
std::int32_t TerrainData_Internal_GetMaximumDetailResolutionPerPatch();
std::int32_t TerrainData_Internal_GetMaximumDetailPatchCount();
std::int32_t TerrainData_Internal_GetMinimumAlphamapResolution();
std::int32_t TerrainData_Internal_GetMaximumAlphamapResolution();
std::int32_t TerrainData_Internal_GetMinimumBaseMapResolution();
std::int32_t TerrainData_Internal_GetMaximumBaseMapResolution();

// Registers the limits above and the two queries under their script names.
void RegisterTerrainLimitInternalCalls();
