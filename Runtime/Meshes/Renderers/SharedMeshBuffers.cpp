#include "Runtime/Meshes/Renderers/SharedMeshBuffers.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/DefaultVertexStreams.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/SharedGfxBuffer.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/SharedMeshRenderingData.h"
#include "Runtime/Meshes/SubMesh.h"
#include "Runtime/Meshes/VertexData.h"

#include <algorithm>

namespace
{
constexpr std::uint32_t kStreamSlots = 4;
constexpr std::uint32_t kNormalChannelBit = 1u << kVertexChannelNormal;

// One float3 normal at the start of a single stream: how the extra stream is read (the
// manager keeps one format per layout, so this finds the same one each time).
const MeshVertexFormat* NormalOnlyFormat()
{
    VertexChannelInfos channels{};
    BuildSingleStreamChannels(kNormalChannelBit, kDefaultVertexChannelFormats, channels);
    VertexChannelsInfo info{};
    std::copy(channels.begin(), channels.end(), info.channels);
    return GetMeshVertexFormatManager().GetOrCreate(info);
}

bool TessellationActive()
{
    GfxDevice* device = GetGfxDevicePointer();
    return device != nullptr && (device->IsProgramStageActive(kShaderStageGeometry) ||
                                 device->IsProgramStageActive(kShaderStageExtra));
}
} // namespace

void SharedMeshBuffers::Acquire(SharedMeshBuffers& record, Mesh& mesh, Mesh* streamMesh,
                                std::int32_t rendererInstanceId,
                                SharedGfxBuffer* replacementStream, SharedGfxBuffer* extraStream)
{
    record.meshData = mesh.AcquireSharedData();
    record.renderingData = mesh.AcquireRenderingData();
    record.streamMeshData = streamMesh != nullptr ? streamMesh->AcquireSharedData() : nullptr;
    record.streamRenderingData =
        streamMesh != nullptr ? streamMesh->AcquireRenderingData() : nullptr;
    record.rendererInstanceId = rendererInstanceId;
    for (SharedGfxBuffer* buffer : {replacementStream, extraStream})
        if (buffer != nullptr)
            buffer->Retain();
    record.replacementStream = replacementStream;
    record.extraStream = extraStream;
}

void SharedMeshBuffers::Release(SharedMeshBuffers& record)
{
    for (SharedMeshData** data : {&record.meshData, &record.streamMeshData})
        if (*data != nullptr)
        {
            (*data)->Release();
            *data = nullptr;
        }
    for (SharedMeshRenderingData** data : {&record.renderingData, &record.streamRenderingData})
        if (*data != nullptr)
        {
            (*data)->Release();
            *data = nullptr;
        }
    for (SharedGfxBuffer** buffer : {&record.replacementStream, &record.extraStream})
        if (*buffer != nullptr)
        {
            (*buffer)->Release();
            *buffer = nullptr;
        }
}

bool SharedMeshBuffers::GetVertexStreams(const SharedMeshBuffers& record,
                                         std::uint32_t channelMask, MeshBuffers& out, bool append,
                                         bool withExtra)
{
    const SharedMeshRenderingData* data = record.renderingData;
    MeshVertexFormat* format = data != nullptr ? data->m_VertexFormat : nullptr;
    if (format == nullptr || record.meshData == nullptr ||
        record.meshData->m_VertexData.GetVertexCount() == 0)
    {
        out = MeshBuffers{};
        return false;
    }
    if (!append)
    {
        out = MeshBuffers{};
        out.indexBuffer = data->m_IndexBuffer;
    }
    const std::uint32_t first = out.streamCount;
    data->AppendStreamsTo(out);
    if (record.replacementStream != nullptr && first < kStreamSlots)
    {
        out.streams[first] = record.replacementStream->GetBuffer();
        out.strides[first] = out.streamCount > first ? out.strides[first] : 0;
        out.streamCount = std::max(out.streamCount, first + 1);
    }
    std::uint32_t available = format->GetAvailableChannels();
    const MeshVertexFormat* second = nullptr;
    if (record.streamRenderingData != nullptr)
    {
        const std::uint32_t before = out.streamCount;
        record.streamRenderingData->AppendStreamsTo(out);
        if (out.streamCount > before)
        {
            second = record.streamRenderingData->m_VertexFormat;
            if (second != nullptr)
                available |= second->GetAvailableChannels();
        }
    }
    if (withExtra && record.extraStream != nullptr && out.streamCount < kStreamSlots)
    {
        out.streams[out.streamCount] = record.extraStream->GetBuffer();
        out.strides[out.streamCount] = out.strides[first];
        ++out.streamCount;
        channelMask |= kNormalChannelBit;
        available |= kNormalChannelBit;
        second = NormalOnlyFormat();
    }
    if (!append)
    {
        AddDefaultVertexStreams(GetGfxDevice(), out,
                                record.meshData->m_VertexData.GetVertexCount(), channelMask,
                                available);
        out.declaration = format->GetCachedDeclaration(channelMask, second, 0);
    }
    return out.indexBuffer != nullptr || out.streamCount > 0;
}

bool SharedMeshBuffers::GetDrawRange(const SharedMeshBuffers& record, std::uint32_t channelMask,
                                     int subMeshIndex, MeshBuffers& out, DrawBufferRange& range,
                                     bool append, bool withExtra)
{
    if (!GetVertexStreams(record, channelMask, out, append, withExtra))
        return false;
    const dynamic_array<SubMesh>& subMeshes = record.meshData->m_SubMeshes;
    if (subMeshes.empty())
        return false;
    const std::size_t index =
        std::min<std::size_t>(std::size_t(std::max(subMeshIndex, 0)), subMeshes.size() - 1);
    const SubMesh& subMesh = subMeshes[index];
    const bool tessellation = TessellationActive();
    const bool asList = (subMesh.topology == kPrimitiveQuads && !tessellation) ||
                        (subMesh.topology == kPrimitiveTriangleStrip && tessellation);
    range = DrawBufferRange{};
    range.topology = asList ? kPrimitiveTriangles : GfxPrimitiveType(subMesh.topology);
    range.firstIndexByte = asList ? subMesh.triangleListFirstByte : subMesh.firstByte;
    range.indexCount = asList ? subMesh.triangleListIndexCount : subMesh.indexCount;
    range.firstVertex = subMesh.firstVertex;
    range.vertexCount = subMesh.vertexCount;
    range.instanceCount = 1;
    return true;
}
