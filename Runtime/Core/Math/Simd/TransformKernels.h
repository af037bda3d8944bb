#pragma once

#include <cstdint>

class Matrix4x4f;

// Vector kernels over whole matrix arrays and vertex streams. Matrices are column-major; points
// are transformed as M * (x, y, z, 1) and directions by the upper 3x3 block. The kernels never
// normalise. Every kernel computes its results before it stores them, so outputs may alias
// inputs for the matrix kernels.

void CopyMatrix4x4f(const Matrix4x4f& source, Matrix4x4f& destination);
void TransposeMatrix4x4f(const Matrix4x4f& source, Matrix4x4f& destination);

using MultiplyMatrices4x4Function = void (*)(const Matrix4x4f& a, const Matrix4x4f& b,
                                             Matrix4x4f& out);
// The multiply of the kernel set that suits the processor, looked up on the first call; read
// it only through MultiplyMatrices4x4.
extern MultiplyMatrices4x4Function g_MultiplyMatrices4x4;

// out = a * b; column c of out = ((a.col0 * b(0,c) + a.col1 * b(1,c)) + a.col2 * b(2,c)) +
// a.col3 * b(3,c), each addition a fused multiply-add. out may be a or b.
inline void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    __atomic_load_n(&g_MultiplyMatrices4x4, __ATOMIC_RELAXED)(a, b, out);
}
// out[i] = a[i] * b[i] for i below count.
void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count);
// out[i] = (base * a[i]) * b[i] for i below count.
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f& base, const Matrix4x4f* a,
                                    const Matrix4x4f* b, Matrix4x4f* out, int count);

// A vertex kernel reads the vertices from source up to sourceEnd (sourceStride bytes apart)
// and writes them tightly packed to destination; nothing is written past the last vertex.
// extraSource (same stride) supplies the words copied unchanged behind the normal, and
// tangentSource (same stride) the tangents of the kernels that have them; kernels that do not
// use them ignore them. A sourceEnd not beyond source transforms nothing.
using TransformVertexKernel = void (*)(const void* source, const void* sourceEnd,
                                       const void* extraSource, const Matrix4x4f& matrix,
                                       void* destination, int sourceStride,
                                       const void* tangentSource);

enum TransformChannelGroup
{
    // position (3 floats), extra words
    kTransformPosition = 0,
    // position, normal (3 floats), extra words; the normal follows the position in the source
    kTransformPositionNormal = 1,
    // position, normal, extra words, tangent (4 floats, w copied)
    kTransformPositionNormalTangent = 2,
};

// The kernels by layout: entry 6 * channel group + extra words (0 to 5 words of 4 bytes).
struct TransformVertexKernelTable
{
    static constexpr int kMaxExtraWords = 5;
    static constexpr int kEntryCount = 18;

    static constexpr int IndexOf(TransformChannelGroup group, int extraBytes)
    {
        return 6 * int(group) + extraBytes / 4;
    }

    TransformVertexKernel entries[kEntryCount];
};

// The table of the kernels that suit this processor.
const TransformVertexKernelTable& GetTransformVertexKernelTable();

// Sprite vertices are 20 bytes (position 3 floats, texture coordinates 2 floats). Each
// destination vertex gets the transformed position, the colour and the texture coordinates;
// the normal variants add normal = -column 2 of the matrix, the tangent variant adds
// tangent = (column 0 of the matrix, -1).
void TransformSpriteVertices(const void* source, const void* sourceEnd, const Matrix4x4f& matrix,
                             void* destination, std::uint32_t colour);
void TransformSpriteVerticesWithNormal(const void* source, const void* sourceEnd,
                                       const Matrix4x4f& matrix, void* destination,
                                       std::uint32_t colour);
void TransformSpriteVerticesWithNormalTangent(const void* source, const void* sourceEnd,
                                              const Matrix4x4f& matrix, void* destination,
                                              std::uint32_t colour);

// One skinning job. Source and destination vertices are packed: position (12 bytes), then the
// normal (12) and the tangent (16) when present. Influence records, one per vertex: 1 bone:
// int32 index; 2 bones: float weights[2], int32 indices[2]; 4 bones: float weights[4], int32
// indices[4]. The weights are not renormalised and the indices are not checked.
struct SkinMeshInfo
{
    const Matrix4x4f* boneMatrices = nullptr;
    const void* source = nullptr;
    const void* influences = nullptr;
    void* destination = nullptr;
    int vertexCount = 0;
    int bonesPerVertex = 0;
    bool hasNormals = false;
    bool hasTangents = false;
};

// Picks the kernel by bones per vertex (1, 2 or 4) and the channels present and runs it.
// Returns false, running nothing, for another bone count or tangents without normals.
bool SkinVertices(const SkinMeshInfo& info);
