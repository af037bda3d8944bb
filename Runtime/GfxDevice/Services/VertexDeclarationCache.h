#pragma once

#include "Runtime/GfxDevice/Services/VertexChannelsInfo.h"

#include <map>
#include <mutex>

// The back end's vertex input layout object.
class VertexDeclaration;

// One vertex declaration per distinct channel description for the lifetime of a device. The
// back ends and the threaded client supply the objects; the cache owns every one it made.
//
// Lookups may come from any thread. Declarations made since the last merge wait in a pending
// map that is only reached under the mutex, so the main map needs no lock: it is written only
// by MergePending and ReleaseAll, which the owner calls while no lookup runs.
class VertexDeclarationCache
{
public:
    virtual ~VertexDeclarationCache();

    virtual VertexDeclaration* GetOrCreateDeclaration(const VertexChannelsInfo& channels);

    void MergePending();
    // Destroys every declaration, pending ones included, and empties both maps.
    void ReleaseAll();

    size_t MainCount() const { return m_Main.size(); }
    size_t PendingCount();

protected:
    virtual VertexDeclaration* CreateDeclarationObject(const VertexChannelsInfo& channels) = 0;
    virtual void DestroyDeclarationObject(VertexDeclaration* declaration) = 0;

private:
    struct KeyLess
    {
        bool operator()(const VertexChannelsInfo& a, const VertexChannelsInfo& b) const;
    };
    using Map = std::map<VertexChannelsInfo, VertexDeclaration*, KeyLess>;

    Map m_Main;
    Map m_Pending;
    std::mutex m_PendingMutex;
};
