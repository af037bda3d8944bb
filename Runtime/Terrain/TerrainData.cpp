#include "Runtime/Terrain/TerrainData.h"

TypeRecord TerrainData::s_TypeRecord;

TerrainData::TerrainData(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
