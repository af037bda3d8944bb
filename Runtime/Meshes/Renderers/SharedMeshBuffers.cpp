#include "Runtime/Meshes/Renderers/SharedMeshBuffers.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/SharedMeshRenderingData.h"
#include "Runtime/Meshes/SubMesh.h"

#include <algorithm>

namespace
{
void AppendStreams(const SharedMeshRenderingData& data, MeshBuffers& out)
{
    for (const SharedMeshRenderingData::Stream& stream : data.m_Streams)
    {
        if (stream.buffer == nullptr || out.streamCount >= 4)
            break;
        out.streams[out.streamCount] = stream.buffer;
        out.strides[out.streamCount] = stream.stride;
        ++out.streamCount;
    }
}

bool TessellationActive()
{
    GfxDevice* device = GetGfxDevicePointer();
    return device != nullptr && (device->IsProgramStageActive(kShaderStageGeometry) ||
                                 device->IsProgramStageActive(kShaderStageExtra));
}
} // namespace

void SharedMeshBuffers::Acquire(SharedMeshBuffers& record, Mesh& mesh, Mesh* streamMesh,
                                std::int32_t rendererInstanceId)
{
    record.meshData = mesh.AcquireSharedData();
    record.renderingData = mesh.AcquireRenderingData();
    record.streamMeshData = streamMesh != nullptr ? streamMesh->AcquireSharedData() : nullptr;
    record.streamRenderingData =
        streamMesh != nullptr ? streamMesh->AcquireRenderingData() : nullptr;
    record.rendererInstanceId = rendererInstanceId;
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
}

bool SharedMeshBuffers::GetVertexStreams(const SharedMeshBuffers& record,
                                         std::uint32_t channelMask, MeshBuffers& out, bool append)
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
    AppendStreams(*data, out);
    const MeshVertexFormat* second = nullptr;
    if (record.streamRenderingData != nullptr)
    {
        const std::uint32_t before = out.streamCount;
        AppendStreams(*record.streamRenderingData, out);
        if (out.streamCount > before)
            second = record.streamRenderingData->m_VertexFormat;
    }
    if (!append)
        out.declaration = format->GetCachedDeclaration(channelMask, second, 0);
    return out.indexBuffer != nullptr || out.streamCount > 0;
}

bool SharedMeshBuffers::GetDrawRange(const SharedMeshBuffers& record, std::uint32_t channelMask,
                                     int subMeshIndex, MeshBuffers& out, DrawBufferRange& range,
                                     bool append)
{
    if (!GetVertexStreams(record, channelMask, out, append))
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
