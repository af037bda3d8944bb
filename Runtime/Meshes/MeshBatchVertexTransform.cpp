#include "Runtime/Meshes/MeshBatchVertexTransform.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cmath>
#include <cstring>

namespace
{
Vector3f Load3(const std::uint8_t* p)
{
    float v[3];
    std::memcpy(v, p, sizeof(v));
    return Vector3f(v[0], v[1], v[2]);
}

std::uint8_t* Store3(std::uint8_t* p, const Vector3f& v)
{
    const float values[3] = {v.x, v.y, v.z};
    std::memcpy(p, values, sizeof(values));
    return p + sizeof(values);
}

Vector3f Normalised(const Vector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 1e-20f ? Vector3f(v.x / length, v.y / length, v.z / length) : v;
}
} // namespace

std::uint32_t MeshBatchVertexTransform(std::uint8_t* destination, const Matrix4x4f& matrix,
                                       std::uint32_t vertexCount, const std::uint8_t* source,
                                       std::int32_t normalOffset, std::int32_t tangentOffset,
                                       std::uint32_t vertexStride, const std::uint8_t* block,
                                       std::uint32_t blockBytes, std::uint32_t blockStride,
                                       std::uint32_t, std::uint32_t)
{
    std::uint8_t* out = destination;
    for (std::uint32_t i = 0; i < vertexCount; ++i)
    {
        const std::uint8_t* vertex = source + std::size_t(i) * vertexStride;
        out = Store3(out, matrix.MultiplyPoint3(Load3(vertex)));
        if (normalOffset >= 0)
            out = Store3(out, Normalised(matrix.MultiplyVector3(Load3(vertex + normalOffset))));
        if (block != nullptr && blockBytes != 0)
        {
            std::memcpy(out, block + std::size_t(i) * blockStride, blockBytes);
            out += blockBytes;
        }
        if (tangentOffset >= 0)
        {
            out = Store3(out, Normalised(matrix.MultiplyVector3(Load3(vertex + tangentOffset))));
            std::memcpy(out, vertex + tangentOffset + 12, 4);
            out += 4;
        }
    }
    return vertexCount == 0 ? 0 : std::uint32_t(out - destination) / vertexCount;
}
