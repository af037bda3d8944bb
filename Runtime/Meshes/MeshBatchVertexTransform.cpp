#include "Runtime/Meshes/MeshBatchVertexTransform.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Simd/TransformKernels.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstring>

namespace
{
struct Matrix3
{
    float m[3][3]; // [row][column]

    Vector3f Apply(const Vector3f& v) const
    {
        return Vector3f(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                        m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                        m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
    }
    Vector3f Column(int c) const { return Vector3f(m[0][c], m[1][c], m[2][c]); }
};

Matrix3 UpperPart(const Matrix4x4f& matrix)
{
    Matrix3 r{};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            r.m[row][column] = matrix.Get(row, column);
    return r;
}

// The inverse transpose; a singular part is left as it is.
Matrix3 InverseTranspose(const Matrix3& a)
{
    const float (&m)[3][3] = a.m;
    Matrix3 cofactors{};
    cofactors.m[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    cofactors.m[0][1] = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    cofactors.m[0][2] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    cofactors.m[1][0] = m[0][2] * m[2][1] - m[0][1] * m[2][2];
    cofactors.m[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
    cofactors.m[1][2] = m[0][1] * m[2][0] - m[0][0] * m[2][1];
    cofactors.m[2][0] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    cofactors.m[2][1] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
    cofactors.m[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    const float determinant =
        m[0][0] * cofactors.m[0][0] + m[0][1] * cofactors.m[0][1] + m[0][2] * cofactors.m[0][2];
    if (determinant == 0.0f)
        return a;
    for (auto& row : cofactors.m)
        for (float& value : row)
            value /= determinant;
    return cofactors;
}

Matrix4x4f Mirrored(const Matrix4x4f& matrix, std::uint32_t flags)
{
    Matrix4x4f copy = matrix;
    const float sx = (flags & kBatchMirrorX) != 0 ? -1.0f : 1.0f;
    const float sy = (flags & kBatchMirrorY) != 0 ? -1.0f : 1.0f;
    for (int row = 0; row < 4; ++row)
    {
        copy(row, 0) *= sx;
        copy(row, 1) *= sy;
    }
    return copy;
}

Vector3f Load3(const std::uint8_t* p)
{
    float v[3];
    std::memcpy(v, p, sizeof v);
    return Vector3f(v[0], v[1], v[2]);
}

std::uint8_t* Store(std::uint8_t* out, const void* bytes, std::size_t size)
{
    std::memcpy(out, bytes, size);
    return out + size;
}

std::uint8_t* Store3(std::uint8_t* out, const Vector3f& v)
{
    const float values[3] = {v.x, v.y, v.z};
    return Store(out, values, sizeof values);
}

bool TrySpriteKernel(std::uint8_t* out, const Matrix4x4f& matrix, std::int32_t count,
                     const std::uint8_t* src, std::int32_t normalOffset,
                     std::int32_t tangentOffset, std::int32_t stride, const std::uint8_t* extra,
                     std::int32_t extraStride, std::int32_t extraBytes, std::uint32_t flags,
                     std::uint32_t color)
{
    const bool generatesTangentAlone =
        (flags & kBatchGenerateTangent) != 0 && (flags & kBatchGenerateNormal) == 0;
    if ((flags & kBatchFacingNegativeZ) == 0 || normalOffset >= 0 || tangentOffset >= 0 ||
        stride != 20 || extraBytes < 8 || extraBytes > 11 || (flags & kBatchWriteColor) == 0 ||
        generatesTangentAlone || (extra != nullptr && extraStride != stride))
        return false;
    const Matrix4x4f mirrored = Mirrored(matrix, flags);
    const std::uint8_t* end = src + std::size_t(count) * 20;
    if ((flags & kBatchGenerateNormal) == 0)
        TransformSpriteVertices(src, end, mirrored, out, color);
    else if ((flags & kBatchGenerateTangent) == 0)
        TransformSpriteVerticesWithNormal(src, end, mirrored, out, color);
    else
        TransformSpriteVerticesWithNormalTangent(src, end, mirrored, out, color);
    return true;
}

bool TryLayoutKernel(std::uint8_t* out, const Matrix4x4f& matrix, std::int32_t count,
                     const std::uint8_t* src, std::int32_t normalOffset,
                     std::int32_t tangentOffset, std::int32_t stride, const std::uint8_t* extra,
                     std::int32_t extraBytes)
{
    // The kernels read the normal right after the position and copy at most five words.
    if (extraBytes > TransformVertexKernelTable::kMaxExtraWords * 4 || extraBytes % 4 != 0 ||
        (normalOffset >= 0 && normalOffset != 12) || (tangentOffset >= 0 && normalOffset < 0) ||
        (extraBytes != 0 && extra == nullptr))
        return false;
    const TransformChannelGroup group = normalOffset < 0    ? kTransformPosition
                                        : tangentOffset < 0 ? kTransformPositionNormal
                                                            : kTransformPositionNormalTangent;
    const TransformVertexKernel kernel =
        GetTransformVertexKernelTable().entries[TransformVertexKernelTable::IndexOf(group, extraBytes)];
    if (kernel == nullptr)
        return false;
    kernel(src, src + std::size_t(count) * std::size_t(stride), extra, matrix, out, stride,
           tangentOffset >= 0 ? src + tangentOffset : nullptr);
    return true;
}
} // namespace

void TransformVerticesGeneric(std::uint8_t* out, const Matrix4x4f& matrix, std::int32_t count,
                              const std::uint8_t* src, std::int32_t normalOffset,
                              std::int32_t tangentOffset, std::int32_t stride,
                              const std::uint8_t* extra, std::int32_t extraStride,
                              std::int32_t extraBytes, std::uint32_t flags, std::uint32_t color)
{
    const Matrix3 upper = UpperPart(matrix);
    const Matrix3 normalMatrix = (flags & kBatchInverseTranspose) != 0 ? InverseTranspose(upper) : upper;
    const Matrix4x4f positions = Mirrored(matrix, flags);
    const float facing = (flags & kBatchFacingNegativeZ) != 0 ? -1.0f : 1.0f;
    const Vector3f column2 = normalMatrix.Column(2);
    const Vector3f generatedNormal(facing * column2.x, facing * column2.y, facing * column2.z);
    const Vector3f column0 = upper.Column(0);
    const float generatedTangent[4] = {column0.x, column0.y, column0.z, facing};
    const bool writeNormal = normalOffset >= 0 || (flags & kBatchGenerateNormal) != 0;
    const bool writeTangent = tangentOffset >= 0 || (flags & kBatchGenerateTangent) != 0;
    const std::int32_t words = extraBytes / 4;
    static const std::uint8_t kZeros[8] = {};
    for (std::int32_t i = 0; i < count; ++i)
    {
        out = Store3(out, positions.MultiplyPoint3(Load3(src)));
        if (normalOffset >= 0)
            out = Store3(out, normalMatrix.Apply(Load3(src + normalOffset)));
        else if (writeNormal)
            out = Store3(out, generatedNormal);
        if ((flags & kBatchWriteColor) != 0)
            out = Store(out, &color, 4);
        if (extra != nullptr && words > 0)
        {
            out = Store(out, extra, std::size_t(words) * 4);
            extra += extraStride;
        }
        if ((flags & kBatchWriteZeroBytes) != 0)
            out = Store(out, kZeros, sizeof kZeros);
        if (tangentOffset >= 0)
        {
            out = Store3(out, upper.Apply(Load3(src + tangentOffset)));
            out = Store(out, src + tangentOffset + 12, 4);
        }
        else if (writeTangent)
        {
            out = Store(out, generatedTangent, sizeof generatedTangent);
        }
        src += stride;
    }
}

void TransformVerticesForBatch(std::uint8_t* out, const Matrix4x4f& matrix, std::int32_t count,
                               const std::uint8_t* src, std::int32_t normalOffset,
                               std::int32_t tangentOffset, std::int32_t stride,
                               const std::uint8_t* extra, std::int32_t extraStride,
                               std::int32_t extraBytes, std::uint32_t flags, std::uint32_t color)
{
    if (count <= 0)
        return;
    if (TrySpriteKernel(out, matrix, count, src, normalOffset, tangentOffset, stride, extra,
                        extraStride, extraBytes, flags, color))
        return;
    const bool ownStride = extra != nullptr && extraStride != stride;
    if (extraBytes < 24 && !ownStride && flags == 0 &&
        TryLayoutKernel(out, matrix, count, src, normalOffset, tangentOffset, stride, extra,
                        extraBytes))
        return;
    TransformVerticesGeneric(out, matrix, count, src, normalOffset, tangentOffset, stride, extra,
                             extraStride, extraBytes, flags, color);
}
