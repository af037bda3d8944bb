#pragma once

#include <cstdint>

class SharedMeshData;

// The shape of every sprite mesh: positions (3 floats) and one UV set (2 floats), 16-bit
// triangle indices and one sub-mesh.
namespace SpriteMesh
{
inline constexpr std::uint32_t kChannels = (1u << 0) | (1u << 3);

// Resizes the vertex data to count vertices with exactly the two sprite channels. False when
// the block could not be had.
bool ResizeVertices(SharedMeshData& mesh, std::uint32_t count);
// Sets the index buffer to count 16-bit indices.
void ResizeIndices(SharedMeshData& mesh, std::uint32_t count);
// Replaces the sub-mesh list by the one triangle-list range over the whole mesh.
void SetSingleSubMesh(SharedMeshData& mesh, std::uint32_t indexCount, std::uint32_t vertexCount);

std::uint8_t* Positions(SharedMeshData& mesh);
std::uint8_t* UVs(SharedMeshData& mesh);
int PositionStride(const SharedMeshData& mesh);
int UVStride(const SharedMeshData& mesh);
std::uint16_t* Indices(SharedMeshData& mesh);
} // namespace SpriteMesh
