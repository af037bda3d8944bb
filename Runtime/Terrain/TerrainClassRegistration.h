#pragma once

// Registers the terrain classes with the type registry: TerrainData, then Terrain.
void RegisterTerrainClasses();
