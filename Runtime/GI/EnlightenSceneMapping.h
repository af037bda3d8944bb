#pragma once

#include "Runtime/Core/Utilities/Hash128.h"
#include "Runtime/GI/LightmapSceneRange.h"

#include <cstdint>
#include <vector>

// A renderer's place in the realtime GI: its system and where it sits in the system's atlas
// (scale x, scale y, offset x, offset y).
struct EnlightenRendererInformation
{
    std::int32_t renderer = 0;
    float dynamicLightmapSTInSystem[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    std::int32_t systemId = 0;
    Hash128 instanceHash;

    static const char* TypeName() { return "EnlightenRendererInformation"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A realtime GI system: the renderers rendererIndex .. rendererIndex + rendererSize - 1.
struct EnlightenSystemInformation
{
    std::int32_t rendererIndex = 0;
    std::int32_t rendererSize = 0;
    std::int32_t atlasIndex = 0;
    std::int32_t atlasOffsetX = 0;
    std::int32_t atlasOffsetY = 0;
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;
    static const char* TypeName() { return "EnlightenSystemInformation"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct EnlightenSystemAtlasInformation
{
    std::int32_t atlasSize = 0;
    Hash128 atlasHash;
    std::int32_t firstSystemId = 0;
    static const char* TypeName() { return "EnlightenSystemAtlasInformation"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A terrain's systems: numChunksInX x numChunksInY consecutive systems from firstSystemId, row
// by row.
struct EnlightenTerrainChunksInformation
{
    std::int32_t firstSystemId = 0;
    std::int32_t numChunksInX = 0;
    std::int32_t numChunksInY = 0;
    static const char* TypeName() { return "EnlightenTerrainChunksInformation"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Ties the renderers of the loaded scenes to the realtime GI systems, their atlases and the
// terrain chunks, and records which systems each scene brought, so that one scene's part can
// be added and removed. Lookups give null, 0, -1 or a zero hash for what is absent.
class EnlightenSceneMapping
{
public:
    std::vector<EnlightenRendererInformation> m_Renderers;
    std::vector<EnlightenSystemInformation> m_Systems;
    std::vector<Hash128> m_Probesets;
    std::vector<EnlightenSystemAtlasInformation> m_SystemAtlases;
    std::vector<EnlightenTerrainChunksInformation> m_TerrainChunks;

    const LightmapSceneRanges& SceneRanges() const { return m_SceneRanges; }

    const EnlightenRendererInformation* GetFirstRendererOfSystem(int systemIndex) const;
    int GetRendererCountOfSystem(int systemIndex) const;
    const EnlightenRendererInformation* FindRendererInformation(std::int32_t renderer) const;
    Hash128 GetRendererInstanceHash(std::int32_t renderer) const;
    Hash128 GetRendererSystemHash(std::int32_t renderer) const;
    void GetRadiositySystemHashes(std::vector<Hash128>& hashes) const;
    void GetProbesetHashes(std::vector<Hash128>& hashes) const { hashes = m_Probesets; }
    int FindSystemByHash(const Hash128& hash) const;
    const EnlightenSystemInformation* GetSystemByHash(const Hash128& hash) const;
    const EnlightenSystemAtlasInformation*
    GetAtlasOfSystem(const EnlightenSystemInformation* system) const;
    const EnlightenSystemAtlasInformation* GetAtlasBySystemHash(const Hash128& hash) const;

    // The terrain whose first system starts with the renderer.
    bool GetTerrainChunks(std::int32_t& firstSystem, std::int32_t terrainRenderer,
                          std::int32_t* chunksInX, std::int32_t* chunksInY) const;
    Hash128 GetTerrainOrRendererInstanceHash(std::int32_t instanceId) const;
    // Where the system of that hash lies in the terrain: (1/X, 1/Y, column/X, row/Y).
    bool GetTerrainChunkScaleOffset(float scaleOffset[4], std::int32_t terrainRenderer,
                                    const Hash128& systemHash) const;
    bool GetTerrainChunkCounts(std::int32_t& chunksInX, std::int32_t& chunksInY,
                               const Hash128& systemHash) const;

    static const char* TypeName() { return "EnlightenSceneMapping"; }
    // The five stored arrays; a read rebuilds the renderer index.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int FindSceneRange(std::int32_t sceneHandle) const;
    void ResetSceneRanges(std::int32_t sceneHandle);

    // Must follow every read and every change of the renderers.
    void BuildRendererIndex();
    // Appends another scene's mapping as that scene's range, rebasing its indices.
    void Append(std::int32_t sceneHandle, const EnlightenSceneMapping& other);
    // Removes one scene's part and closes the gaps; the result says how the dynamic lightmap
    // (atlas) indices of the renderers after it moved.
    LightmapIndexShift RemoveSceneRange(int rangeIndex);

private:
    const EnlightenTerrainChunksInformation* FindTerrain(std::int32_t terrainRenderer) const;
    bool SystemStartsWithRenderer(std::int32_t systemIndex, std::int32_t renderer) const;

    LightmapSceneRanges m_SceneRanges;
    // (renderer instance id, index into m_Renderers), ordered by instance id.
    std::vector<std::pair<std::int32_t, std::int32_t>> m_RendererIndex;
};

// The renderer's atlas placement, adjusted by its own dynamic tiling and offset when it has
// custom properties (tilingOffset non-null); otherwise the placement in the system as it is.
void ComputeDynamicLightmapST(const float* tilingOffset,
                              const EnlightenRendererInformation& information, float result[4]);
