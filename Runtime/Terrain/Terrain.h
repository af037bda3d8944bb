#pragma once

#include "Runtime/Objects/Behaviour.h"

#include <cstdint>

class TerrainData;

// The component that places a terrain data asset in a scene. So far it holds the reference to
// its data (as an instance id); drawing, the terrain manager's list and the stored settings come
// with the terrain system.
class Terrain : public Behaviour
{
public:
    static constexpr std::int32_t kPersistentTypeId = 218;
    static TypeRecord s_TypeRecord;

    Terrain(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void AddToManager() override {}
    void RemoveFromManager() override {}

    std::int32_t GetTerrainDataInstanceID() const { return m_TerrainData; }
    void SetTerrainData(std::int32_t instanceId) { m_TerrainData = instanceId; }
    // The data resolved through the instance-id map (loaded when needed); null when none.
    TerrainData* GetTerrainData() const;

protected:
    ~Terrain() override = default;

private:
    std::int32_t m_TerrainData = 0;
};
