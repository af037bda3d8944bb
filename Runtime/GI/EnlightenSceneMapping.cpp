#include "Runtime/GI/EnlightenSceneMapping.h"

#include <algorithm>

namespace
{
template <class T>
bool InRange(const std::vector<T>& records, std::int64_t index)
{
    return index >= 0 && index < std::int64_t(records.size());
}

template <class T>
void EraseRange(std::vector<T>& records, std::size_t first, std::size_t count)
{
    first = std::min(first, records.size());
    count = std::min(count, records.size() - first);
    records.erase(records.begin() + std::ptrdiff_t(first),
                  records.begin() + std::ptrdiff_t(first + count));
}

template <class T>
std::size_t AppendAll(std::vector<T>& records, const std::vector<T>& more)
{
    const std::size_t start = records.size();
    records.insert(records.end(), more.begin(), more.end());
    return start;
}
} // namespace

const EnlightenRendererInformation*
EnlightenSceneMapping::GetFirstRendererOfSystem(int systemIndex) const
{
    if (!InRange(m_Systems, systemIndex))
        return nullptr;
    const std::int32_t renderer = m_Systems[std::size_t(systemIndex)].rendererIndex;
    return InRange(m_Renderers, renderer) ? &m_Renderers[std::size_t(renderer)] : nullptr;
}

int EnlightenSceneMapping::GetRendererCountOfSystem(int systemIndex) const
{
    return InRange(m_Systems, systemIndex) ? m_Systems[std::size_t(systemIndex)].rendererSize : 0;
}

const EnlightenRendererInformation*
EnlightenSceneMapping::FindRendererInformation(std::int32_t renderer) const
{
    auto at = std::lower_bound(
        m_RendererIndex.begin(), m_RendererIndex.end(), renderer,
        [](const std::pair<std::int32_t, std::int32_t>& entry, std::int32_t id) {
            return entry.first < id;
        });
    if (at == m_RendererIndex.end() || at->first != renderer || !InRange(m_Renderers, at->second))
        return nullptr;
    return &m_Renderers[std::size_t(at->second)];
}

Hash128 EnlightenSceneMapping::GetRendererInstanceHash(std::int32_t renderer) const
{
    const EnlightenRendererInformation* information = FindRendererInformation(renderer);
    return information != nullptr ? information->instanceHash : Hash128();
}

Hash128 EnlightenSceneMapping::GetRendererSystemHash(std::int32_t renderer) const
{
    const EnlightenRendererInformation* information = FindRendererInformation(renderer);
    if (information == nullptr || !InRange(m_Systems, information->systemId))
        return Hash128();
    return m_Systems[std::size_t(information->systemId)].inputSystemHash;
}

void EnlightenSceneMapping::GetRadiositySystemHashes(std::vector<Hash128>& hashes) const
{
    hashes.resize(m_Systems.size());
    for (std::size_t i = 0; i < m_Systems.size(); ++i)
        hashes[i] = m_Systems[i].radiositySystemHash;
}

int EnlightenSceneMapping::FindSystemByHash(const Hash128& hash) const
{
    for (std::size_t i = 0; i < m_Systems.size(); ++i)
        if (m_Systems[i].inputSystemHash == hash)
            return int(i);
    return -1;
}

const EnlightenSystemInformation* EnlightenSceneMapping::GetSystemByHash(const Hash128& hash) const
{
    const int index = FindSystemByHash(hash);
    return index >= 0 ? &m_Systems[std::size_t(index)] : nullptr;
}

const EnlightenSystemAtlasInformation*
EnlightenSceneMapping::GetAtlasOfSystem(const EnlightenSystemInformation* system) const
{
    if (system == nullptr || !InRange(m_SystemAtlases, system->atlasIndex))
        return nullptr;
    return &m_SystemAtlases[std::size_t(system->atlasIndex)];
}

const EnlightenSystemAtlasInformation*
EnlightenSceneMapping::GetAtlasBySystemHash(const Hash128& hash) const
{
    return GetAtlasOfSystem(GetSystemByHash(hash));
}

bool EnlightenSceneMapping::SystemStartsWithRenderer(std::int32_t systemIndex,
                                                     std::int32_t renderer) const
{
    const EnlightenRendererInformation* first = GetFirstRendererOfSystem(systemIndex);
    return first != nullptr && first->renderer == renderer;
}

const EnlightenTerrainChunksInformation*
EnlightenSceneMapping::FindTerrain(std::int32_t terrainRenderer) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
        if (SystemStartsWithRenderer(terrain.firstSystemId, terrainRenderer))
            return &terrain;
    return nullptr;
}

bool EnlightenSceneMapping::GetTerrainChunks(std::int32_t& firstSystem,
                                             std::int32_t terrainRenderer,
                                             std::int32_t* chunksInX,
                                             std::int32_t* chunksInY) const
{
    const EnlightenTerrainChunksInformation* terrain = FindTerrain(terrainRenderer);
    if (terrain == nullptr)
        return false;
    firstSystem = terrain->firstSystemId;
    if (chunksInX != nullptr)
        *chunksInX = terrain->numChunksInX;
    if (chunksInY != nullptr)
        *chunksInY = terrain->numChunksInY;
    return true;
}

Hash128 EnlightenSceneMapping::GetTerrainOrRendererInstanceHash(std::int32_t instanceId) const
{
    if (const EnlightenTerrainChunksInformation* terrain = FindTerrain(instanceId))
        return GetFirstRendererOfSystem(terrain->firstSystemId)->instanceHash;
    return GetRendererInstanceHash(instanceId);
}

bool EnlightenSceneMapping::GetTerrainChunkScaleOffset(float scaleOffset[4],
                                                       std::int32_t terrainRenderer,
                                                       const Hash128& systemHash) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        if (!SystemStartsWithRenderer(terrain.firstSystemId, terrainRenderer))
            continue;
        const std::int64_t x = terrain.numChunksInX, y = terrain.numChunksInY;
        if (x <= 0 || y <= 0)
            continue;
        // Chunks past the end of the system list (damaged data) are not looked at.
        const std::int64_t chunks =
            std::min(x * y, std::int64_t(m_Systems.size()) - terrain.firstSystemId);
        for (std::int64_t j = 0; j < chunks; ++j)
        {
            if (m_Systems[std::size_t(terrain.firstSystemId + j)].inputSystemHash != systemHash)
                continue;
            const float scaleX = 1.0f / float(x), scaleY = 1.0f / float(y);
            scaleOffset[0] = scaleX;
            scaleOffset[1] = scaleY;
            scaleOffset[2] = scaleX * float(j % x);
            scaleOffset[3] = scaleY * float(j / x);
            return true;
        }
    }
    return false;
}

bool EnlightenSceneMapping::GetTerrainChunkCounts(std::int32_t& chunksInX, std::int32_t& chunksInY,
                                                  const Hash128& systemHash) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        if (!InRange(m_Systems, terrain.firstSystemId) ||
            m_Systems[std::size_t(terrain.firstSystemId)].inputSystemHash != systemHash)
            continue;
        chunksInX = terrain.numChunksInX;
        chunksInY = terrain.numChunksInY;
        return true;
    }
    return false;
}

int EnlightenSceneMapping::FindSceneRange(std::int32_t sceneHandle) const
{
    return FindLightmapSceneRange(m_SceneRanges, sceneHandle);
}

void EnlightenSceneMapping::ResetSceneRanges(std::int32_t sceneHandle)
{
    m_SceneRanges.clear();
    ResetLightmapSceneRanges(sceneHandle, std::int32_t(m_Systems.size()), m_SceneRanges);
}

void EnlightenSceneMapping::BuildRendererIndex()
{
    m_RendererIndex.clear();
    m_RendererIndex.reserve(m_Renderers.size());
    for (std::size_t i = 0; i < m_Renderers.size(); ++i)
        m_RendererIndex.emplace_back(m_Renderers[i].renderer, std::int32_t(i));
    std::stable_sort(m_RendererIndex.begin(), m_RendererIndex.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

void EnlightenSceneMapping::Append(std::int32_t sceneHandle, const EnlightenSceneMapping& other)
{
    const auto systemBase = std::int32_t(m_Systems.size());
    const auto rendererBase = std::int32_t(m_Renderers.size());
    const auto atlasBase = std::int32_t(m_SystemAtlases.size());
    PushLightmapSceneRange(sceneHandle, systemBase, std::int32_t(other.m_Systems.size()),
                           m_SceneRanges);

    for (std::size_t i = AppendAll(m_Renderers, other.m_Renderers); i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId += systemBase;
    for (std::size_t i = AppendAll(m_Systems, other.m_Systems); i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex += rendererBase;
        m_Systems[i].atlasIndex += atlasBase;
    }
    for (std::size_t i = AppendAll(m_SystemAtlases, other.m_SystemAtlases);
         i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId += systemBase;
    for (std::size_t i = AppendAll(m_TerrainChunks, other.m_TerrainChunks);
         i < m_TerrainChunks.size(); ++i)
        m_TerrainChunks[i].firstSystemId += systemBase;
    BuildRendererIndex();
}

LightmapIndexShift EnlightenSceneMapping::RemoveSceneRange(int rangeIndex)
{
    if (!InRange(m_SceneRanges, rangeIndex))
        return {};
    const LightmapSceneRange range = m_SceneRanges[std::size_t(rangeIndex)];
    const bool wasLast = std::size_t(rangeIndex) + 1 == m_SceneRanges.size();
    const std::int64_t s = range.first, n = range.count;
    if (s < 0 || n < 1 || s + n > std::int64_t(m_Systems.size()))
    {
        // A range that does not fit the systems (damaged data) goes without touching them.
        m_SceneRanges.erase(m_SceneRanges.begin() + rangeIndex);
        return {};
    }

    const EnlightenSystemInformation& firstSystem = m_Systems[std::size_t(s)];
    const EnlightenSystemInformation& lastSystem = m_Systems[std::size_t(s + n - 1)];
    const std::int64_t rendererCount = std::int64_t(m_Renderers.size());
    const std::int64_t r = std::clamp<std::int64_t>(firstSystem.rendererIndex, 0, rendererCount);
    const std::int64_t rendererEnd = std::clamp<std::int64_t>(
        std::int64_t(lastSystem.rendererIndex) + lastSystem.rendererSize, r, rendererCount);
    const std::int64_t g = rendererEnd - r;

    std::int64_t atlasMin = std::int64_t(m_SystemAtlases.size()), atlasMax = 0;
    for (std::int64_t i = s; i < s + n; ++i)
    {
        atlasMin = std::min<std::int64_t>(atlasMin, m_Systems[std::size_t(i)].atlasIndex);
        atlasMax = std::max<std::int64_t>(atlasMax, m_Systems[std::size_t(i)].atlasIndex);
    }
    atlasMin = std::clamp<std::int64_t>(atlasMin, 0, std::int64_t(m_SystemAtlases.size()));
    atlasMax = std::clamp<std::int64_t>(atlasMax, atlasMin - 1,
                                        std::int64_t(m_SystemAtlases.size()) - 1);
    const std::int64_t atlasCount = atlasMax + 1 - atlasMin;

    EraseRange(m_Renderers, std::size_t(r), std::size_t(g));
    EraseRange(m_Systems, std::size_t(s), std::size_t(n));
    m_SceneRanges.erase(m_SceneRanges.begin() + rangeIndex);
    EraseRange(m_SystemAtlases, std::size_t(atlasMin), std::size_t(atlasCount));

    for (std::size_t i = std::size_t(r); i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId -= std::int32_t(n);
    for (std::size_t i = std::size_t(s); i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex -= std::int32_t(g);
        m_Systems[i].atlasIndex -= std::int32_t(atlasCount);
    }
    for (std::size_t i = std::size_t(rangeIndex); i < m_SceneRanges.size(); ++i)
        m_SceneRanges[i].first -= std::int32_t(n);
    for (std::size_t i = std::size_t(atlasMin); i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId -= std::int32_t(n);
    std::erase_if(m_TerrainChunks, [&](const EnlightenTerrainChunksInformation& terrain) {
        return terrain.firstSystemId >= s && terrain.firstSystemId < s + n;
    });
    for (EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
        if (terrain.firstSystemId >= s + n)
            terrain.firstSystemId -= std::int32_t(n);
    BuildRendererIndex();

    if (wasLast)
        return {};
    return {std::uint32_t(atlasMax + 1), std::int32_t(atlasMin - (atlasMax + 1))};
}

void ComputeDynamicLightmapST(const float* tilingOffset,
                              const EnlightenRendererInformation& information, float result[4])
{
    const float* st = information.dynamicLightmapSTInSystem;
    if (tilingOffset == nullptr)
    {
        std::copy(st, st + 4, result);
        return;
    }
    const float* t = tilingOffset;
    result[0] = st[0] * (1.0f / t[0]);
    result[1] = st[1] * (1.0f / t[1]);
    result[2] = st[2] - (t[2] / t[0]) * st[0];
    result[3] = st[3] - (t[3] / t[1]) * st[1];
}
