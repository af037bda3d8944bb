#include "Runtime/Terrain/Terrain.h"

#include "Runtime/Objects/PPtr.h"
#include "Runtime/Terrain/TerrainData.h"

TypeRecord Terrain::s_TypeRecord;

Terrain::Terrain(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

TerrainData* Terrain::GetTerrainData() const
{
    return PPtr<TerrainData>(m_TerrainData).Get();
}
