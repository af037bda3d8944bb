#pragma once

#include "Runtime/Objects/NamedObject.h"

#include <cstdint>

// The asset behind a terrain. So far it holds only what script code reads of it: the resolution
// of its texture-layer weights. The height field, layers and trees, and with them the asset's
// stored fields beyond its name, come with the terrain system.
class TerrainData : public NamedObject
{
public:
    static constexpr std::int32_t kPersistentTypeId = 156;
    static constexpr std::int32_t kDefaultAlphamapResolution = 512;
    static TypeRecord s_TypeRecord;

    TerrainData(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    std::int32_t GetAlphamapResolution() const { return m_AlphamapResolution; }
    void SetAlphamapResolution(std::int32_t resolution) { m_AlphamapResolution = resolution; }

protected:
    ~TerrainData() override = default;

private:
    std::int32_t m_AlphamapResolution = kDefaultAlphamapResolution;
};
