#include "Runtime/GfxDevice/Services/VertexDeclarationCache.h"

#include <cstring>

bool VertexDeclarationCache::KeyLess::operator()(const VertexChannelsInfo& a,
                                                 const VertexChannelsInfo& b) const
{
    return std::memcmp(&a, &b, sizeof(VertexChannelsInfo)) < 0;
}

// The declarations must have been released by the owner before (ReleaseAll); only the map
// nodes go here.
VertexDeclarationCache::~VertexDeclarationCache() = default;

VertexDeclaration* VertexDeclarationCache::GetOrCreateDeclaration(const VertexChannelsInfo& channels)
{
    auto found = m_Main.find(channels);
    if (found != m_Main.end())
        return found->second;

    std::lock_guard<std::mutex> lock(m_PendingMutex);
    auto pending = m_Pending.find(channels);
    if (pending != m_Pending.end())
        return pending->second;
    VertexDeclaration* declaration = CreateDeclarationObject(channels);
    m_Pending.emplace(channels, declaration);
    return declaration;
}

void VertexDeclarationCache::MergePending()
{
    // An entry whose key the main map already holds keeps the main map's declaration.
    m_Main.merge(m_Pending);
    m_Pending.clear();
}

void VertexDeclarationCache::ReleaseAll()
{
    MergePending();
    for (auto& entry : m_Main)
        DestroyDeclarationObject(entry.second);
    m_Main.clear();
}

size_t VertexDeclarationCache::PendingCount()
{
    std::lock_guard<std::mutex> lock(m_PendingMutex);
    return m_Pending.size();
}
