#include "Runtime/Meshes/Sprites/SpriteMesh.h"

#include "Runtime/Meshes/SharedMeshData.h"

namespace SpriteMesh
{
bool ResizeVertices(SharedMeshData& mesh, std::uint32_t count)
{
    return mesh.m_VertexData.Resize(count, kChannels, kVertexChannelMaskAll & ~kChannels,
                                    kDefaultVertexStreamMasks, kDefaultVertexChannelFormats);
}

void ResizeIndices(SharedMeshData& mesh, std::uint32_t count)
{
    mesh.m_IndexBuffer.Resize(std::size_t(count) * 2);
}

void SetSingleSubMesh(SharedMeshData& mesh, std::uint32_t indexCount, std::uint32_t vertexCount)
{
    SubMesh range;
    range.firstByte = 0;
    range.indexCount = indexCount;
    range.topology = kPrimitiveTriangles;
    range.firstVertex = 0;
    range.vertexCount = vertexCount;
    mesh.m_SubMeshes.Resize(1);
    mesh.m_SubMeshes[0] = range;
}

std::uint8_t* Positions(SharedMeshData& mesh)
{
    return mesh.m_VertexData.GetChannelPointer(kVertexChannelPosition);
}

std::uint8_t* UVs(SharedMeshData& mesh)
{
    return mesh.m_VertexData.GetChannelPointer(kVertexChannelTexCoord0);
}

int PositionStride(const SharedMeshData& mesh)
{
    return mesh.m_VertexData.GetChannelStride(kVertexChannelPosition);
}

int UVStride(const SharedMeshData& mesh)
{
    return mesh.m_VertexData.GetChannelStride(kVertexChannelTexCoord0);
}

std::uint16_t* Indices(SharedMeshData& mesh)
{
    return reinterpret_cast<std::uint16_t*>(mesh.m_IndexBuffer.data());
}
} // namespace SpriteMesh
