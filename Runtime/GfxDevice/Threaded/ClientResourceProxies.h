#pragma once

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxStateDescriptions.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"

#include <cstdint>
#include <new>
#include <utility>

class ComputeProgram;

// The objects a recording client hands out at once for resources the render thread makes
// later. Each carries the back-end object it stands for, null until the worker (or, when
// forwarding, the client) has made it; later commands find it filled because the worker runs
// them in stream order.

template <class T, class... Args>
T* NewWithLabel(MemLabelIdentifier label, std::size_t alignment, Args&&... args)
{
    void* memory = VELTA_MALLOC_ALIGNED(label, sizeof(T), alignment);
    return new (memory) T(std::forward<Args>(args)...);
}

template <class T>
void DeleteWithLabel(MemLabelIdentifier label, T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    VELTA_FREE(label, object);
}

class ThreadedBuffer : public GfxBuffer
{
public:
    explicit ThreadedBuffer(const GfxBufferDesc& desc) : GfxBuffer(desc) {}

    // The block a mapped write fills on the client, and the range it covers.
    std::uint8_t* stagingData = nullptr;
    std::uint32_t stagingOffset = 0;
    std::uint32_t stagingSize = 0;
    GfxBuffer* backend = nullptr;
};

// The back-end buffer a client buffer stands for; null for null.
inline GfxBuffer* BackendBuffer(GfxBuffer* buffer)
{
    return buffer != nullptr ? static_cast<ThreadedBuffer*>(buffer)->backend : nullptr;
}

class ThreadedVertexDeclaration : public VertexDeclaration
{
public:
    explicit ThreadedVertexDeclaration(const VertexChannelsInfo& channels)
        : VertexDeclaration(channels)
    {
    }

    // Looked up on the back end by whichever thread needs it first.
    VertexDeclaration* backend = nullptr;
};

// The client's record of a render surface: the description, then the back end's own record.
struct ClientRenderSurface : RenderSurfaceBase
{
    RenderSurfaceBase* backend;
    std::int32_t value;
    // 0 nothing pending, 1 cleared, 2 drawn to, 3 left as a target after either.
    std::int32_t resolveState;
};
static_assert(sizeof(ClientRenderSurface) == 48, "the client's surface record is 48 bytes");

inline ClientRenderSurface* AsClientSurface(RenderSurfaceBase* surface)
{
    return static_cast<ClientRenderSurface*>(surface);
}

inline RenderSurfaceBase* BackendSurface(RenderSurfaceBase* surface)
{
    return surface != nullptr ? AsClientSurface(surface)->backend : nullptr;
}

// The client's state records: the description (the map key) and the back end's object.
template <class Description, class DeviceState>
struct ClientStateRecord
{
    Description description;
    const DeviceState* backend = nullptr;
};

struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceStencilState;
struct DeviceRasterState;
using ClientBlendState = ClientStateRecord<GfxBlendState, DeviceBlendState>;
using ClientDepthState = ClientStateRecord<GfxDepthState, DeviceDepthState>;
using ClientStencilState = ClientStateRecord<GfxStencilState, DeviceStencilState>;
using ClientRasterState = ClientStateRecord<GfxRasterState, DeviceRasterState>;

// The client record of a compute program: the back end's program, null until made.
struct ClientComputeProgram
{
    ComputeProgram* backend = nullptr;
};

inline ComputeProgram* BackendProgram(ComputeProgram* program)
{
    return program != nullptr ? reinterpret_cast<ClientComputeProgram*>(program)->backend
                              : nullptr;
}

// The client record of a compute constant buffer.
struct ClientConstantBuffer
{
    GfxBuffer* backend = nullptr;
    std::uint32_t size = 0;
};
