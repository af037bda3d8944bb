#include "Runtime/GfxDevice/Threaded/ThreadedVertexDeclarationCache.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Threaded/ClientResourceProxies.h"

#include <atomic>

namespace
{
ThreadedVertexDeclarationCache* s_Cache = nullptr;
std::atomic<int> s_References{0};
} // namespace

ThreadedVertexDeclarationCache::~ThreadedVertexDeclarationCache()
{
    ReleaseAll();
}

VertexDeclaration*
ThreadedVertexDeclarationCache::CreateDeclarationObject(const VertexChannelsInfo& channels)
{
    return NewWithLabel<ThreadedVertexDeclaration>(kMemGfxThread, 16, channels);
}

void ThreadedVertexDeclarationCache::DestroyDeclarationObject(VertexDeclaration* declaration)
{
    DeleteWithLabel(kMemGfxThread, static_cast<ThreadedVertexDeclaration*>(declaration));
}

void AcquireThreadedVertexDeclarationCache()
{
    if (s_References.fetch_add(1) == 0)
        s_Cache = new ThreadedVertexDeclarationCache();
}

void ReleaseThreadedVertexDeclarationCache()
{
    if (s_References.fetch_sub(1) != 1)
        return;
    delete s_Cache;
    s_Cache = nullptr;
}

ThreadedVertexDeclarationCache* GetThreadedVertexDeclarationCache()
{
    return s_Cache;
}

VertexDeclaration* ResolveBackendDeclaration(GfxDevice& backend, VertexDeclaration* declaration)
{
    if (declaration == nullptr)
        return nullptr;
    auto* threaded = static_cast<ThreadedVertexDeclaration*>(declaration);
    if (threaded->backend == nullptr)
        threaded->backend = backend.LookupVertexDeclaration(threaded->GetChannels());
    return threaded->backend;
}
