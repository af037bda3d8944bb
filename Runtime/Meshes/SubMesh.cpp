#include "Runtime/Meshes/SubMesh.h"

std::uint32_t PrimitiveCountOf(std::int32_t topology, std::uint32_t indexCount)
{
    switch (topology)
    {
    case kPrimitiveTriangles:
        return indexCount / 3;
    case kPrimitiveTriangleStrip:
        return indexCount >= 2 ? indexCount - 2 : 0;
    case kPrimitiveQuads:
        return 2 * (indexCount / 4);
    case kPrimitiveLines:
        return indexCount / 2;
    case kPrimitiveLineStrip:
        return indexCount >= 1 ? indexCount - 1 : 0;
    case kPrimitivePoints:
        return indexCount;
    default:
        return 0;
    }
}
