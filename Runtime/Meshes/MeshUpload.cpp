#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/DefaultVertexStreams.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/SharedMeshRenderingData.h"
#include "Runtime/Meshes/SubMesh.h"
#include "Runtime/Meshes/TriangleStrips.h"

#include <cmath>

namespace
{
bool HasAbnormalBounds(const AABB& bounds)
{
    const Vector3f& c = bounds.m_Center;
    const float squared = c.x * c.x + c.y * c.y + c.z * c.z;
    return !std::isfinite(squared);
}
} // namespace

// Stored meshes are not checked on load: a mesh whose ranges leave its index buffer or whose
// indices leave its vertices gets no device buffers, so nothing is drawn from it.
bool Mesh::IndicesFitTheMesh() const
{
    const std::size_t bytes = m_SharedData->m_IndexBuffer.size();
    for (const SubMesh& subMesh : m_SharedData->m_SubMeshes)
    {
        if (std::uint64_t(subMesh.firstByte) + 2ull * subMesh.indexCount > bytes ||
            (subMesh.firstByte & 1u) != 0)
        {
            ErrorStringObject("Failed setting triangles. Submesh index is out of bounds.",
                              GetInstanceID());
            return false;
        }
    }
    const std::uint16_t* indices = m_SharedData->GetIndices();
    for (std::uint32_t i = 0; i < m_SharedData->GetIndexCount(); ++i)
    {
        if (indices[i] >= GetVertexCount())
        {
            ErrorStringObject(FormatString("Failed setting triangles. Some indices are referencing "
                                           "out of bounds vertices. IndexCount: %u, VertexCount: %u",
                                           m_SharedData->GetIndexCount(), GetVertexCount()),
                              GetInstanceID());
            return false;
        }
    }
    return true;
}

void Mesh::UploadToDevice()
{
    ReleaseSkinBuffers();
    if (HasAbnormalBounds(m_LocalAABB))
    {
        const Vector3f min = m_LocalAABB.GetMin();
        const Vector3f max = m_LocalAABB.GetMax();
        ErrorStringObject(
            FormatString("Mesh '%s': abnormal mesh bounds - most likely it has some invalid "
                         "vertices (+/-inifinity or NANs) due to errors exporting.\nMesh bounds "
                         "min=(%.2f, %.2f, %.2f), max=(%.2f, %.2f, %.2f). Please make sure the "
                         "mesh is exported without any errors.",
                         GetName(), min.x, min.y, min.z, max.x, max.y, max.z),
            GetInstanceID());
        m_LocalAABB = AABB::zero;
        Clear(true);
        return;
    }
    if (!IndicesFitTheMesh())
    {
        SharedMeshRenderingData::Unshare(m_RenderingData);
        m_RenderingData->ReleaseBuffers();
        m_ChangeFlags &= std::uint8_t(~(kVerticesChanged | kIndicesChanged));
        return;
    }
    const bool vertices = (m_ChangeFlags & kVerticesChanged) != 0;
    const bool indices = (m_ChangeFlags & kIndicesChanged) != 0;
    dynamic_array<std::uint8_t> listed(kMemTempAlloc);
    bool converted = false;
    if (indices)
    {
        for (const SubMesh& subMesh : m_SharedData->m_SubMeshes)
            converted |= subMesh.topology == kPrimitiveQuads ||
                         subMesh.topology == kPrimitiveTriangleStrip;
        if (converted)
        {
            UnshareMeshData();
            listed = m_SharedData->m_IndexBuffer;
            ConvertSubMeshesToTriangleLists(m_SharedData->m_SubMeshes, listed);
        }
    }
    SharedMeshData* held = AcquireSharedData();
    SharedMeshRenderingData::Unshare(m_RenderingData);
    const std::uint32_t mode =
        (m_ChangeFlags & kDynamic) != 0 ? kGfxBufferModeDynamic : kGfxBufferModeImmutable;
    GfxDevice& device = GetGfxDevice();
    if (vertices)
    {
        const VertexData& data = held->m_VertexData;
        for (int s = 0; s < SharedMeshRenderingData::kStreamCount; ++s)
        {
            const VertexStreamLayout& stream = data.GetStream(s);
            if (stream.channelMask == 0 || data.GetVertexCount() == 0 || data.GetData() == nullptr)
            {
                m_RenderingData->ReleaseVertexBuffer(s);
                continue;
            }
            GfxBufferDesc desc;
            desc.size = std::uint32_t(stream.stride) * data.GetVertexCount();
            desc.stride = stream.stride;
            desc.target = kGfxBufferTargetVertex;
            desc.mode = mode;
            // A buffer the device cannot make leaves the stream empty: the mesh is skipped.
            if (m_RenderingData->UploadVertexStream(s, desc, data.GetData() + stream.offset,
                                                    stream.stride))
                device.SetBufferDebugName(m_RenderingData->m_Streams[s].buffer, GetName());
        }
        m_RenderingData->m_VertexFormat =
            GetMeshVertexFormatManager().GetOrCreate(data.GetChannelsInfo());
    }
    if (indices)
    {
        const dynamic_array<std::uint8_t>& source = converted ? listed : held->m_IndexBuffer;
        if (source.size() < 2)
        {
            m_RenderingData->ReleaseIndexBuffer();
        }
        else
        {
            GfxBufferDesc desc;
            desc.size = std::uint32_t(source.size() & ~std::size_t(1));
            desc.stride = 2;
            desc.target = kGfxBufferTargetIndex;
            desc.mode = mode;
            if (m_RenderingData->UploadIndexBuffer(desc, source.data()))
                device.SetBufferDebugName(m_RenderingData->m_IndexBuffer, GetName());
        }
    }
    device.ReleaseSharedData(held);
    m_ChangeFlags &= std::uint8_t(~(kVerticesChanged | kIndicesChanged));
}

SharedMeshRenderingData* Mesh::AcquireRenderingData()
{
    m_RenderingData->Retain();
    return m_RenderingData;
}

void Mesh::FlushPendingChanges()
{
    // A mesh whose CPU data was dropped keeps the buffers it has.
    if ((m_IsReadable || m_KeepVertices) && (m_ChangeFlags & (kVerticesChanged | kIndicesChanged)) != 0)
        UploadToDevice();
}

bool Mesh::GetMeshBuffers(MeshBuffers& buffers, std::uint32_t wantedChannels)
{
    if ((m_IsReadable || m_KeepVertices) &&
        (m_ChangeFlags & (kVerticesChanged | kIndicesChanged)) != 0)
        UploadToDevice();
    buffers = MeshBuffers{};
    MeshVertexFormat* format = m_RenderingData->m_VertexFormat;
    if (format == nullptr || GetVertexCount() == 0)
        return false;
    buffers.indexBuffer = m_RenderingData->m_IndexBuffer;
    m_RenderingData->AppendStreamsTo(buffers);
    // A mesh whose streams could not be made is not drawn.
    if (buffers.streamCount == 0)
    {
        buffers = MeshBuffers{};
        return false;
    }
    AddDefaultVertexStreams(GetGfxDevice(), buffers, GetVertexCount(), wantedChannels,
                            format->GetAvailableChannels());
    buffers.declaration = format->GetCachedDeclaration(wantedChannels);
    return true;
}

DrawBufferRange Mesh::GetSubMeshDrawRange(std::uint32_t index, bool tessellationActive) const
{
    DrawBufferRange range;
    if (GetSubMeshCount() == 0)
        return range;
    const SubMesh& subMesh = GetSubMesh(std::min(index, GetSubMeshCount() - 1));
    const bool asList = (!tessellationActive && subMesh.topology == kPrimitiveQuads) ||
                        (tessellationActive && subMesh.topology == kPrimitiveTriangleStrip);
    range.topology = asList ? kPrimitiveTriangles : GfxPrimitiveType(subMesh.topology);
    range.firstIndexByte = asList ? subMesh.triangleListFirstByte : subMesh.firstByte;
    range.indexCount = asList ? subMesh.triangleListIndexCount : subMesh.indexCount;
    range.firstVertex = subMesh.firstVertex;
    range.vertexCount = subMesh.vertexCount;
    return range;
}
