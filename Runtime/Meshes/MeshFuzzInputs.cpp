#include "Runtime/Meshes/MeshFuzzInputs.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/SharedMeshRenderingData.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"

#include <cstring>
#include <type_traits>

namespace
{
template <class ReadTransfer>
void Read(Mesh& mesh, dynamic_array<std::uint8_t>& bytes)
{
    MemoryCacheReader reader(bytes);
    ReadTransfer transfer(0, kMemBaseObject);
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    if constexpr (std::is_same_v<ReadTransfer, StreamReadTransfer>)
        mesh.TransferRead(transfer);
    else
        mesh.TransferReadSwapped(transfer);
    transfer.GetCachedReader().EndRead();
}

// The promises every read mesh keeps: the layout fits the vertex block, and a mesh with device
// buffers has ranges inside its index buffer.
bool KeepsItsPromises(Mesh& mesh)
{
    const VertexData& data = mesh.GetVertexData();
    for (int s = 0; s < kVertexStreamCount; ++s)
    {
        const VertexStreamLayout& stream = data.GetStream(s);
        if (stream.channelMask != 0 && data.GetData() != nullptr &&
            std::uint64_t(stream.offset) + std::uint64_t(stream.stride) * data.GetVertexCount() >
                data.GetDataSize())
            return false;
    }
    dynamic_array<std::int32_t> triangles(kMemTempAlloc);
    mesh.GetAllTriangles(triangles);
    for (std::int32_t index : triangles)
        if (index < 0 || index > 0xFFFF)
            return false;
    mesh.RecalculateBounds();
    mesh.MarkChanged(kVertexChannelMaskAll, true);
    mesh.UploadToDevice();
    MeshBuffers buffers;
    if (mesh.GetMeshBuffers(buffers, kVertexChannelMaskAll))
    {
        const SharedMeshData& shared = mesh.GetSharedData();
        for (std::uint32_t i = 0; i < mesh.GetSubMeshCount(); ++i)
        {
            const SubMesh& subMesh = mesh.GetSubMesh(i);
            if (std::uint64_t(subMesh.firstByte) + 2ull * subMesh.indexCount >
                shared.m_IndexBuffer.size())
                return false;
        }
    }
    dynamic_array<std::uint8_t> written(kMemTempAlloc);
    MemoryCacheWriter writer(written);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(writer);
    mesh.TransferWrite(transfer);
    return transfer.GetCachedWriter().CompleteWriting();
}
} // namespace

MeshFuzzResult ReadMeshFuzzInput(const std::uint8_t* data, std::size_t size)
{
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.Resize(size);
    if (size != 0)
        std::memcpy(bytes.data(), data, size);
    MeshFuzzResult result = MeshFuzzResult::kRefused;
    for (int swapped = 0; swapped < 2; ++swapped)
    {
        auto* mesh = static_cast<Mesh*>(
            ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        if (swapped == 0)
            Read<StreamReadTransfer>(*mesh, bytes);
        else
            Read<StreamReadSwapTransfer>(*mesh, bytes);
        const bool kept = KeepsItsPromises(*mesh);
        MeshBuffers buffers;
        const bool drawable = mesh->GetMeshBuffers(buffers, kVertexChannelMaskAll);
        DeleteObjectAndFree(mesh);
        if (!kept)
            return MeshFuzzResult::kBroken;
        if (swapped == 0 && drawable)
            result = MeshFuzzResult::kRead;
    }
    return result;
}
