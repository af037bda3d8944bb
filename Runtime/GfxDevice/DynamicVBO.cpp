#include "Runtime/GfxDevice/DynamicVBO.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace
{
std::mutex s_DynamicVBOCreation;

// Chunk ids are counted per side and frame: the main thread issues the chunks of frame N + 1
// while the render thread may still draw those of frame N.
std::atomic<std::uint32_t> s_MainChunkCounter{0};
std::atomic<std::uint32_t> s_MainFrame{0};
std::atomic<std::uint32_t> s_RenderChunkCounter{0};
std::atomic<std::uint32_t> s_RenderFrame{0};

constexpr std::uint32_t kFrameBits = 0x7FFFFFFFu;
constexpr int kStackRanges = 62;

bool DeviceDrawsQuads()
{
    return GetGraphicsCaps().hasNativeQuad;
}

void CommitPendingGeometryChunk()
{
    if (GfxDevice* device = GetUnderlyingGfxDevicePointer())
        device->CommitPendingDynamicChunk();
}
} // namespace

void ExpandQuadIndices(const std::uint16_t* source, std::uint32_t quadIndexCount,
                       std::uint16_t* destination)
{
    for (std::uint32_t quad = 0; quad + 4 <= quadIndexCount; quad += 4)
    {
        std::uint16_t corners[4];
        for (std::uint32_t k = 0; k < 4; ++k)
            corners[k] = source != nullptr ? source[quad + k] : std::uint16_t(quad + k);
        const std::uint16_t triangles[6] = {corners[0], corners[1], corners[2],
                                            corners[0], corners[2], corners[3]};
        for (std::uint32_t k = 0; k < 6; ++k)
            *destination++ = triangles[k];
    }
}

DynamicVBO::DynamicVBO() : m_QuadIndices(kMemTempAlloc), m_RenderSide(!IsMainThread()) {}

DynamicVBO::~DynamicVBO() = default;

DynamicVBOChunkHandle DynamicVBO::NewChunkHandle() const
{
    DynamicVBOChunkHandle handle;
    if (m_RenderSide)
    {
        handle.chunkId = s_RenderChunkCounter.fetch_add(1) ;
        handle.frameStamp = (s_RenderFrame.load() & kFrameBits) | DynamicVBOChunkHandle::kRenderSideBit;
    }
    else
    {
        handle.chunkId = s_MainChunkCounter.fetch_add(1);
        handle.frameStamp = s_MainFrame.load() & kFrameBits;
    }
    return handle;
}

bool DynamicVBO::IsHandleCurrent(const DynamicVBOChunkHandle& handle) const
{
    if (handle.chunkId == DynamicVBOChunkHandle::kNoChunk)
        return false;
    const std::uint32_t frame = m_RenderSide ? s_RenderFrame.load() : s_MainFrame.load();
    return (handle.frameStamp & kFrameBits) == (frame & kFrameBits);
}

std::uint32_t DynamicVBO::NextMainThreadFrame()
{
    s_MainChunkCounter.store(0);
    return s_MainFrame.fetch_add(1);
}

void DynamicVBO::BeginFrameRegion(std::uint32_t frameNumber)
{
    s_RenderChunkCounter.store(0);
    s_RenderFrame.store(frameNumber + 1);
}

DynamicVBOChunkInfo* DynamicVBO::GetChunkInfo(const DynamicVBOChunkHandle&, bool)
{
    return nullptr;
}

bool DynamicVBO::ReserveChunk(std::uint32_t stride, std::uint32_t vertexCount,
                              std::uint32_t indexCount, GfxPrimitiveType topology,
                              DynamicVBOChunkHandle& handle)
{
    CommitPendingGeometryChunk();
    if (!IsHandleCurrent(handle))
        handle = NewChunkHandle();
    handle.vertexWritePointer = nullptr;
    handle.indexWritePointer = nullptr;
    DynamicVBOChunkInfo* info = GetChunkInfo(handle, true);
    if (info == nullptr)
        return false;
    *info = DynamicVBOChunkInfo();
    info->stride = stride;
    info->vertexCount = vertexCount;
    info->indexCount = indexCount;
    info->topology = topology;
    info->hasIndices = indexCount != 0;

    const std::uint64_t vertexBytes = std::uint64_t(stride) * vertexCount;
    std::uint64_t indexBytes = std::uint64_t(indexCount) * 2;
    bool succeeded = vertexBytes <= 0xFFFFFFFFu && indexBytes <= 0xFFFFFFFFu;
    if (succeeded && topology == kPrimitiveQuads && !DeviceDrawsQuads())
    {
        // The quad corners are collected here and become triangle indices when committed.
        m_QuadIndices.Resize(indexCount);
        handle.indexWritePointer = m_QuadIndices.data();
        indexBytes = 0;
        succeeded = indexCount == 0 || m_QuadIndices.data() != nullptr;
    }
    if (succeeded && vertexBytes != 0)
    {
        handle.vertexWritePointer = AllocateVertexSpace(std::uint32_t(vertexBytes), handle);
        succeeded = handle.vertexWritePointer != nullptr;
    }
    if (succeeded && indexBytes != 0)
    {
        handle.indexWritePointer = AllocateIndexSpace(std::uint32_t(indexBytes), handle);
        succeeded = handle.indexWritePointer != nullptr;
    }
    if (succeeded)
        return true;
    EndChunkWrite(handle, 0, 0);
    info->vertexCount = 0;
    info->indexCount = 0;
    handle.vertexWritePointer = nullptr;
    handle.indexWritePointer = nullptr;
    return false;
}

void DynamicVBO::ConvertQuadChunk(DynamicVBOChunkHandle& handle, DynamicVBOChunkInfo& info)
{
    const std::uint32_t quadCorners = info.hasIndices ? info.indexCount : info.vertexCount;
    if (quadCorners == 0)
        return;
    const std::uint32_t triangleIndices = quadCorners / 4 * 6;
    const std::uint16_t* source = info.hasIndices ? m_QuadIndices.data() : nullptr;
    // Below one quad there is nothing to expand and no index space is taken.
    std::uint16_t* destination = static_cast<std::uint16_t*>(handle.indexWritePointer);
    if (quadCorners >= 4)
        destination = static_cast<std::uint16_t*>(AllocateIndexSpace(quadCorners / 4 * 12, handle));
    if (destination != nullptr && quadCorners >= 4)
        ExpandQuadIndices(source, quadCorners, destination);
    handle.indexWritePointer = destination;
    info.indexCount = destination != nullptr ? triangleIndices : 0;
    info.topology = kPrimitiveTriangles;
    info.hasIndices = true;
}

void DynamicVBO::CommitChunk(DynamicVBOChunkHandle& handle, std::uint32_t usedVertices,
                             std::uint32_t usedIndices)
{
    DynamicVBOChunkInfo* info = GetChunkInfo(handle, false);
    if (info == nullptr)
        return;
    // Never more than was reserved.
    info->vertexCount = std::min(usedVertices, info->vertexCount);
    info->indexCount = std::min(usedIndices, info->indexCount);
    if (info->topology == kPrimitiveQuads && !DeviceDrawsQuads())
    {
        ConvertQuadChunk(handle, *info);
        m_QuadIndices.Resize(0);
    }
    EndChunkWrite(handle, info->vertexCount, info->indexCount);
    handle.vertexWritePointer = nullptr;
    handle.indexWritePointer = nullptr;
}

void DynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, std::uint32_t shaderChannels,
                           std::uint32_t chunkChannels, VertexDeclaration* declaration,
                           const DynamicVBODrawParams* params, int paramCount)
{
    CommitPendingGeometryChunk();
    const DynamicVBOChunkInfo* info = GetChunkInfo(handle, false);
    if (info == nullptr || info->vertexCount == 0 || (info->hasIndices && info->indexCount == 0))
        return;
    DynamicVBODrawParams whole;
    if (params == nullptr || paramCount <= 0)
    {
        whole = DynamicVBODrawParams{info->stride, 0, info->vertexCount, 0, info->indexCount};
        params = &whole;
        paramCount = 1;
    }
    DrawBufferRange stackRanges[kStackRanges];
    std::unique_ptr<DrawBufferRange[]> heapRanges;
    DrawBufferRange* ranges = stackRanges;
    if (paramCount > kStackRanges)
    {
        heapRanges.reset(new DrawBufferRange[std::size_t(paramCount)]);
        ranges = heapRanges.get();
    }
    for (int i = 0; i < paramCount; ++i)
    {
        DrawBufferRange range;
        range.topology = GfxPrimitiveType(info->topology);
        range.vertexCount = params[i].vertexCount;
        if (info->hasIndices)
        {
            range.firstIndexByte = params[i].firstIndexByte;
            range.indexCount = params[i].indexCount;
            range.baseVertex = params[i].firstVertexByte;
        }
        else
        {
            range.firstVertex = params[i].firstVertexByte;
        }
        ranges[i] = range;
    }
    DrawChunkRanges(handle, shaderChannels, chunkChannels, declaration, ranges, paramCount,
                    params[0].stride);
}

DynamicVBO* GfxDevice::AcquireDynamicVBO()
{
    if (m_DynamicVBO != nullptr)
        return m_DynamicVBO;
    std::lock_guard<std::mutex> lock(s_DynamicVBOCreation);
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = MakeDynamicVBO();
    return m_DynamicVBO;
}

void GfxDevice::DestroyDynamicVBO()
{
    delete m_DynamicVBO;
    m_DynamicVBO = nullptr;
}

void GfxThreadableDevice::ReleaseDynamicVBO()
{
    DestroyDynamicVBO();
}

void GfxDevice::AdvanceDynamicVBO(std::uint32_t frameIndex)
{
    if (DynamicVBO* buffer = AcquireDynamicVBO())
        buffer->BeginFrameRegion(frameIndex);
}
