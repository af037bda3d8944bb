#include "Runtime/Meshes/TriangleStrips.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/SubMesh.h"

#include <cstring>

namespace
{
bool IsDegenerate(std::uint16_t a, std::uint16_t b, std::uint16_t c)
{
    return a == b || a == c || b == c;
}

template <class Index>
std::uint32_t StripToList(const std::uint16_t* indices, std::uint32_t count, Index* destination)
{
    std::uint32_t written = 0;
    for (std::uint32_t k = 0; k + 2 < count; ++k)
    {
        const std::uint16_t a = indices[k], b = indices[k + 1], c = indices[k + 2];
        if (IsDegenerate(a, b, c))
            continue;
        destination[written++] = Index((k & 1) ? b : a);
        destination[written++] = Index((k & 1) ? a : b);
        destination[written++] = Index(c);
    }
    return written;
}
} // namespace

std::uint32_t CountStripTriangles(const std::uint16_t* indices, std::uint32_t count)
{
    std::uint32_t triangles = 0;
    for (std::uint32_t k = 0; k + 2 < count; ++k)
        triangles += IsDegenerate(indices[k], indices[k + 1], indices[k + 2]) ? 0 : 1;
    return triangles;
}

std::uint32_t TriangleStripToList(const std::uint16_t* indices, std::uint32_t count,
                                  std::uint16_t* destination)
{
    return StripToList(indices, count, destination);
}

std::uint32_t TriangleStripToList32(const std::uint16_t* indices, std::uint32_t count,
                                    std::uint32_t* destination)
{
    return StripToList(indices, count, destination);
}

void AppendStripAsTriangles16(const std::uint16_t* indices, std::uint32_t count,
                              dynamic_array<std::uint16_t>& triangles)
{
    const std::size_t start = triangles.size();
    triangles.Resize(start + 3 * std::size_t(CountStripTriangles(indices, count)));
    StripToList(indices, count, triangles.data() + start);
}

void AppendStripAsTriangles32(const std::uint16_t* indices, std::uint32_t count,
                              dynamic_array<std::int32_t>& triangles)
{
    const std::size_t start = triangles.size();
    triangles.Resize(start + 3 * std::size_t(CountStripTriangles(indices, count)));
    StripToList(indices, count, triangles.data() + start);
}

void ConvertSubMeshesToTriangleLists(dynamic_array<SubMesh>& subMeshes,
                                     dynamic_array<std::uint8_t>& indexBytes)
{
    for (SubMesh& subMesh : subMeshes)
    {
        const std::uint32_t n = subMesh.indexCount;
        const std::size_t source = subMesh.firstByte;
        if (source + std::size_t(n) * 2 > indexBytes.size() || (source & 1u) != 0)
            continue;
        const std::size_t c = indexBytes.size() / 2;
        if (subMesh.topology == kPrimitiveTriangleStrip && n >= 3)
        {
            dynamic_array<std::uint16_t> strip(kMemTempAlloc);
            strip.Resize(n);
            std::memcpy(strip.data(), indexBytes.data() + source, std::size_t(n) * 2);
            indexBytes.Resize((c + 3 * std::size_t(n) - 6) * 2);
            const std::uint32_t written = TriangleStripToList(
                strip.data(), n, reinterpret_cast<std::uint16_t*>(indexBytes.data()) + c);
            indexBytes.Resize((c + written) * 2);
            subMesh.triangleListFirstByte = std::uint32_t(2 * c);
            subMesh.triangleListIndexCount = written;
        }
        else if (subMesh.topology == kPrimitiveQuads && n >= 4)
        {
            const std::uint32_t q = n / 4;
            indexBytes.Resize((c + 6 * std::size_t(q)) * 2);
            const std::uint16_t* quads =
                reinterpret_cast<const std::uint16_t*>(indexBytes.data() + source);
            std::uint16_t* out = reinterpret_cast<std::uint16_t*>(indexBytes.data()) + c;
            for (std::uint32_t i = 0; i < q; ++i)
            {
                const std::uint16_t* quad = quads + 4 * i;
                const std::uint16_t list[6] = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
                std::memcpy(out + 6 * i, list, sizeof(list));
            }
            subMesh.triangleListFirstByte = std::uint32_t(2 * c);
            subMesh.triangleListIndexCount = 6 * q;
        }
    }
}
