#pragma once

#include "Runtime/Meshes/SubMesh.h"
#include "Runtime/Serialization/GeometrySerializeTraits.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"

#include <type_traits>

// True when the stream being read holds the opposite byte order: its multi-byte arrays kept as
// raw bytes (indices, vertex blocks) then need swapping after the read.
template <class TransferFunction>
bool StreamIsOppositeEndian(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, StreamReadSwapTransfer>)
        return true;
    else if constexpr (TransferFunction::IsSafeRead())
        return transfer.ConvertEndianess();
    else
        return false;
}

template <class TransferFunction>
void SubMesh::Transfer(TransferFunction& transfer)
{
    transfer.SetClassVersion(2);
    transfer.Transfer(firstByte, "firstByte");
    transfer.Transfer(indexCount, "indexCount");
    bool oldVersion = false;
    if constexpr (TransferFunction::IsSafeRead())
        oldVersion = transfer.VersionAtMost(1);
    if (!oldVersion)
        transfer.Transfer(topology, "topology");
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(localAABB, "localAABB");
    if (oldVersion)
    {
        std::uint32_t isTriStrip = 0;
        transfer.Transfer(isTriStrip, "isTriStrip");
        topology = isTriStrip != 0 ? kPrimitiveTriangleStrip : kPrimitiveTriangles;
    }
}

