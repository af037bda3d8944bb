#pragma once

#include "Runtime/Meshes/Compression/PackedBitVector.h"

#include <cstdint>

class Mesh;

// Bit sizes of one compression level.
struct MeshCompressionBits
{
    int positions;
    int normals;
    int uvs;
    int colors;
};

// The row of bit sizes of a compression level 1 to 3; other levels use level 3's.
MeshCompressionBits MeshCompressionBitsForLevel(int level);

// The lossy stored form of a mesh's vertices, indices and skin: every attribute quantized into
// a packed bit vector.
class CompressedMesh
{
public:
    PackedFloatVector m_Vertices;
    PackedFloatVector m_UV;
    PackedFloatVector m_Normals;
    PackedIntVector m_NormalSigns;
    PackedFloatVector m_Tangents;
    PackedIntVector m_TangentSigns;
    PackedFloatVector m_FloatColors;
    PackedIntVector m_Weights;
    PackedIntVector m_BoneIndices;
    PackedIntVector m_Triangles;
    std::uint32_t m_UVInfo = 0;

    void Compress(const Mesh& mesh, const MeshCompressionBits& bits);
    // Replaces the mesh's vertices, indices and skin; a block that is inconsistent, or whose
    // streams hold fewer items than it uses, is reported as "Corrupt compressed mesh" and
    // leaves the mesh unchanged. Returns whether it decompressed.
    bool Decompress(Mesh& mesh) const;
    bool IsValid() const;

    static const char* TypeName() { return "CompressedMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    bool StreamsHoldTheirItems(std::uint32_t vertexCount, std::uint32_t uvItems) const;
};
