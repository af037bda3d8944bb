#include "Runtime/Meshes/MeshFuzzInputs.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/FuzzObjectStreams.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/SharedMeshRenderingData.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"

#include <cstring>

namespace
{
// The promises every read mesh keeps: the layout fits the vertex block, and a mesh with device
// buffers has ranges inside its index buffer.
bool KeepsItsPromises(Mesh& mesh)
{
    if (!FuzzObjectStreams::StreamsFitBlock(mesh.GetVertexData()))
        return false;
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
    return FuzzObjectStreams::WritesBack(mesh);
}
} // namespace

MeshFuzzResult ReadMeshFuzzInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzObjectStreams::ReadBothByteOrders<Mesh, MeshFuzzResult>(
        data, size,
        [](Mesh& mesh, bool& kept, bool& drawable)
        {
            kept = KeepsItsPromises(mesh);
            MeshBuffers buffers;
            drawable = mesh.GetMeshBuffers(buffers, kVertexChannelMaskAll);
        });
}
