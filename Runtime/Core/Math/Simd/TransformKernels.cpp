#include "Runtime/Core/Math/Simd/TransformKernels.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Simd/SimdKernelSet.h"

#include <cstddef>
#include <cstring>

void CopyMatrix4x4f(const Matrix4x4f& source, Matrix4x4f& destination)
{
    std::memmove(destination.m_Data, source.m_Data, sizeof(source.m_Data));
}

void TransposeMatrix4x4f(const Matrix4x4f& source, Matrix4x4f& destination)
{
    Matrix4x4f result;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            result(row, column) = source(column, row);
    destination = result;
}

namespace
{
// The first multiply stores the chosen kernel, so later ones call it without a lookup.
void ChooseAndMultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    const MultiplyMatrices4x4Function chosen = GetActiveSimdKernelSet().multiplyMatrices;
    __atomic_store_n(&g_MultiplyMatrices4x4, chosen, __ATOMIC_RELAXED);
    chosen(a, b, out);
}
} // namespace

constinit MultiplyMatrices4x4Function g_MultiplyMatrices4x4 = &ChooseAndMultiplyMatrices4x4;

void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count)
{
    GetActiveSimdKernelSet().multiplyMatrixArray(a, b, out, count);
}

void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f& base, const Matrix4x4f* a,
                                    const Matrix4x4f* b, Matrix4x4f* out, int count)
{
    GetActiveSimdKernelSet().multiplyMatrixArrayWithBase(base, a, b, out, count);
}

const TransformVertexKernelTable& GetTransformVertexKernelTable()
{
    return GetActiveSimdKernelSet().vertexKernels;
}

void TransformSpriteVertices(const void* source, const void* sourceEnd, const Matrix4x4f& matrix,
                             void* destination, std::uint32_t colour)
{
    GetActiveSimdKernelSet().spriteKernels[kSpritePosition](source, sourceEnd, matrix, destination,
                                                            colour);
}

void TransformSpriteVerticesWithNormal(const void* source, const void* sourceEnd,
                                       const Matrix4x4f& matrix, void* destination,
                                       std::uint32_t colour)
{
    GetActiveSimdKernelSet().spriteKernels[kSpritePositionNormal](source, sourceEnd, matrix,
                                                                  destination, colour);
}

void TransformSpriteVerticesWithNormalTangent(const void* source, const void* sourceEnd,
                                              const Matrix4x4f& matrix, void* destination,
                                              std::uint32_t colour)
{
    GetActiveSimdKernelSet().spriteKernels[kSpritePositionNormalTangent](source, sourceEnd, matrix,
                                                                         destination, colour);
}

namespace
{
int BoneKernelRow(int bonesPerVertex)
{
    switch (bonesPerVertex)
    {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    default:
        return -1;
    }
}

int SkinVertexSize(SkinChannels channels)
{
    switch (channels)
    {
    case kSkinPosition:
        return 12;
    case kSkinPositionNormal:
        return 24;
    default:
        return 40;
    }
}
} // namespace

bool SkinVertices(const SkinMeshInfo& info)
{
    const int row = BoneKernelRow(info.bonesPerVertex);
    if (row < 0 || (info.hasTangents && !info.hasNormals))
        return false;
    if (info.vertexCount <= 0)
        return true;
    const SkinChannels channels = !info.hasNormals   ? kSkinPosition
                                  : info.hasTangents ? kSkinPositionNormalTangent
                                                     : kSkinPositionNormal;
    const char* source = static_cast<const char*>(info.source);
    const char* sourceEnd = source + std::ptrdiff_t(info.vertexCount) * SkinVertexSize(channels);
    GetActiveSimdKernelSet().skinKernels[row][channels](info.boneMatrices, info.source, sourceEnd,
                                                        info.influences, info.destination);
    return true;
}
