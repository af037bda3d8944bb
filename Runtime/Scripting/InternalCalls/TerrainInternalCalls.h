#pragma once

#include <cstdint>

// The fixed resolution limits of the script class VeltaEngine.TerrainData.

std::int32_t TerrainData_Internal_GetMaximumResolution();
std::int32_t TerrainData_Internal_GetMinimumDetailResolutionPerPatch();
std::int32_t TerrainData_Internal_GetMaximumDetailResolutionPerPatch();
std::int32_t TerrainData_Internal_GetMaximumDetailPatchCount();
std::int32_t TerrainData_Internal_GetMinimumAlphamapResolution();
std::int32_t TerrainData_Internal_GetMaximumAlphamapResolution();
std::int32_t TerrainData_Internal_GetMinimumBaseMapResolution();
std::int32_t TerrainData_Internal_GetMaximumBaseMapResolution();

// Registers the limits above under "VeltaEngine.TerrainData::...".
void RegisterTerrainLimitInternalCalls();
