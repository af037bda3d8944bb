#pragma once

#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

// One range of a mesh's index buffer with its topology and the vertices it references. The
// triangle-list copy is where a quad or strip range's triangles are kept when a caller must
// draw it as triangles.
struct SubMesh
{
    std::uint32_t triangleListFirstByte = 0;
    std::uint32_t triangleListIndexCount = 0;
    AABB localAABB{};
    std::uint32_t firstByte = 0;
    std::uint32_t indexCount = 0;
    std::int32_t topology = kPrimitiveTriangles;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;

    static const char* TypeName() { return "SubMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The primitives a range of indexCount indices of the topology draws.
std::uint32_t PrimitiveCountOf(std::int32_t topology, std::uint32_t indexCount);
