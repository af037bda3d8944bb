#pragma once

#include "Runtime/GfxDevice/Services/VertexDeclarationCache.h"

class GfxDevice;

// The one declaration cache of every client in the process: its declarations are client-side
// ThreadedVertexDeclarations that look the back end's declaration up on first use. The back
// end's own cache owns the back-end declarations.
class ThreadedVertexDeclarationCache : public VertexDeclarationCache
{
public:
    ~ThreadedVertexDeclarationCache() override;

protected:
    VertexDeclaration* CreateDeclarationObject(const VertexChannelsInfo& channels) override;
    void DestroyDeclarationObject(VertexDeclaration* declaration) override;
};

// The shared cache, made on the first acquisition; each client holds one reference and the
// last release destroys it. Main thread.
void AcquireThreadedVertexDeclarationCache();
void ReleaseThreadedVertexDeclarationCache();
ThreadedVertexDeclarationCache* GetThreadedVertexDeclarationCache();

// The back end's declaration of a client declaration (null for null), looked up the first
// time on the render thread.
VertexDeclaration* ResolveBackendDeclaration(GfxDevice& backend, VertexDeclaration* declaration);
