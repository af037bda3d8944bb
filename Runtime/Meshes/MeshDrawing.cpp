#include "Runtime/Meshes/MeshDrawing.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/VertexData.h"

#include <algorithm>
#include <cstring>

void DrawMeshSubMeshPrepared(const MeshBuffers& buffers, const Mesh& mesh, int subMeshIndex)
{
    const std::uint32_t count = mesh.GetSubMeshCount();
    const std::uint32_t index =
        count == 0 ? 0u : std::min(std::uint32_t(std::max(subMeshIndex, 0)), count - 1);
    GfxDevice& device = GetGfxDevice();
    const bool tessellation = device.IsProgramStageActive(kShaderStageHull) ||
                              device.IsProgramStageActive(kShaderStageDomain);
    DrawBufferRange range = mesh.GetSubMeshDrawRange(index, tessellation);
    if (range.vertexCount == 0)
        return;
    range.instanceCount = 1;
    device.DrawBufferRanges(buffers.indexBuffer, buffers.streams, buffers.strides,
                            int(buffers.streamCount), &range, 1, buffers.declaration);
}

void DrawMeshSubMesh(std::uint32_t channels, Mesh& mesh, int subMeshIndex)
{
    MeshBuffers buffers;
    if (mesh.GetMeshBuffers(buffers, channels))
        DrawMeshSubMeshPrepared(buffers, mesh, subMeshIndex);
}

void DrawMeshNowImpl(std::uint32_t channels, Mesh& mesh, int subMeshIndex,
                     const Matrix4x4f& matrix, int transformKind)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f saved = device.FetchWorldMatrix();
    device.SetWorldMatrixAndKind(matrix, transformKind);
    MeshBuffers buffers;
    if (mesh.GetMeshBuffers(buffers, channels))
    {
        if (subMeshIndex >= 0)
            DrawMeshSubMeshPrepared(buffers, mesh, subMeshIndex);
        else
            for (std::uint32_t i = 0; i < mesh.GetSubMeshCount(); ++i)
                DrawMeshSubMeshPrepared(buffers, mesh, int(i));
    }
    device.StoreWorldMatrix(saved);
}

void DrawMeshNowMatrix(std::uint32_t channels, Mesh& mesh, const Matrix4x4f& matrix,
                       int subMeshIndex)
{
    DrawMeshNowImpl(channels, mesh, subMeshIndex, matrix, 1);
}

void DrawMeshNowTRS(std::uint32_t channels, Mesh& mesh, const Vector3f& position,
                    const Quaternionf& rotation, int subMeshIndex)
{
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    DrawMeshNowImpl(channels, mesh, subMeshIndex, matrix, 0);
}

void DrawMeshNowChecked(Mesh& mesh, const Matrix4x4f& matrix, int subMeshIndex,
                        int transformKind, const ImmediatePassState& pass,
                        std::uint32_t channels)
{
    if (!pass.hasShader)
    {
        ErrorString("DrawMesh requires material.SetPass before!");
        return;
    }
    if (!pass.applied)
    {
        ErrorString("DrawMesh requires a successful material.SetPass before!");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f view = device.FetchViewMatrix();
    const Matrix4x4f world = device.FetchWorldMatrix();
    Camera* camera = RenderManager::GetCurrentCamera();
    if (camera != nullptr)
        device.StoreViewMatrix(camera->GetWorldToCameraMatrix());
    DrawMeshNowImpl(channels, mesh, subMeshIndex, matrix, transformKind);
    if (camera == nullptr)
        return;
    // Storing the view resets the world matrix.
    device.StoreViewMatrix(view);
    device.StoreWorldMatrix(world);
}

bool DrawMeshThroughStreamingBuffer(std::uint32_t channels, const Mesh& mesh)
{
    const SharedMeshData& data = mesh.GetSharedData();
    const VertexData& vertices = data.m_VertexData;
    const std::uint32_t stride = vertices.GetStream(0).stride;
    const std::uint32_t vertexCount = vertices.GetVertexCount();
    const std::uint32_t indexCount = data.GetIndexCount();
    if (vertices.GetData() == nullptr || stride == 0 ||
        std::uint64_t(stride) * vertexCount != vertices.GetDataSize() || indexCount == 0)
        return false;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO* buffer = device.AcquireDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (buffer == nullptr ||
        !buffer->ReserveChunk(stride, vertexCount, indexCount, kPrimitiveTriangles, chunk))
        return false;
    std::memcpy(chunk.vertexWritePointer, vertices.GetData(), std::size_t(vertices.GetDataSize()));
    std::memcpy(chunk.indexWritePointer, data.GetIndices(), std::size_t(indexCount) * 2);
    buffer->CommitChunk(chunk, vertexCount, indexCount);
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetOrCreate(vertices.GetChannelsInfo());
    buffer->DrawChunk(chunk, channels, vertices.GetChannelMask(),
                      format != nullptr ? format->GetCachedDeclaration(channels) : nullptr);
    return true;
}

void DrawMeshStreamed(std::uint32_t channels, Mesh& mesh)
{
    if (mesh.GetSharedData().GetIndexCount() == 0)
        return;
    // Renderer ids 16 (Metal) and 18 stream.
    const int renderer = int(GetGfxDevice().GetRenderer());
    if (renderer == kGfxRendererMetal || renderer == 18)
        DrawMeshThroughStreamingBuffer(channels, mesh);
    else
        DrawMeshSubMesh(channels, mesh, 0);
}
