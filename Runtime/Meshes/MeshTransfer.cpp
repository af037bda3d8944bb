#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Meshes/Compression/CompressedMeshTransfer.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/SubMesh.h"
#include "Runtime/Meshes/SubMeshTransfer.h"
#include "Runtime/Meshes/VertexDataTransfer.h"
#include "Runtime/Serialization/GeometrySerializeTraits.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <type_traits>

namespace
{
constexpr TransferMetaFlags kTopLevel = 1;

// The evaluation trusts the blend shapes: every vertex index below the mesh's vertex count,
// each shape's range inside the vertices and sorted by index, each channel's frames inside the
// shapes and their full weights.
bool BlendShapesFitTheMesh(const BlendShapeData& data, std::uint32_t vertexCount)
{
    for (const MeshBlendShape& shape : data.shapes)
    {
        if (std::uint64_t(shape.firstVertex) + shape.vertexCount > data.vertices.size())
            return false;
        std::uint32_t previous = 0;
        for (std::uint32_t i = 0; i < shape.vertexCount; ++i)
        {
            const std::uint32_t index = data.vertices[shape.firstVertex + i].index;
            if (index >= vertexCount || (i != 0 && index < previous))
                return false;
            previous = index;
        }
    }
    for (const MeshBlendShapeChannel& channel : data.channels)
    {
        const std::int64_t end = std::int64_t(channel.frameIndex) + channel.frameCount;
        if (channel.frameIndex < 0 || channel.frameCount < 0 ||
            end > std::int64_t(data.shapes.size()) || end > std::int64_t(data.fullWeights.size()))
            return false;
    }
    return true;
}
} // namespace

template <class TransferFunction>
void Mesh::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(8);
    UnshareMeshData();
    const std::uint8_t rememberedFlags = m_ChangeFlags;
    RestoreStoredColorOrder();
    SharedMeshData& shared = *m_SharedData;

    transfer.Transfer(shared.m_SubMeshes, "m_SubMeshes", kTopLevel);
    transfer.Transfer(m_Shapes, "m_Shapes", kTopLevel);
    transfer.Transfer(shared.m_BindPose, "m_BindPose", kTopLevel);
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", kTopLevel);
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", kTopLevel);
    transfer.Transfer(m_MeshCompression, "m_MeshCompression", kTopLevel);
    transfer.Transfer(m_IsReadable, "m_IsReadable", kTopLevel);
    transfer.Transfer(m_KeepVertices, "m_KeepVertices", kTopLevel);
    transfer.Transfer(m_KeepIndices, "m_KeepIndices", kTopLevel);
    transfer.Align();

    const bool uncompressed =
        m_MeshCompression == 0 || (transfer.GetFlags() & kTransferSkipObjectReferences) != 0;
    if (uncompressed)
    {
        transfer.Transfer(shared.m_IndexBuffer, "m_IndexBuffer", kTopLevel);
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            if (StreamIsOppositeEndian(transfer))
                SwapIndexBytes();
        transfer.Transfer(shared.m_Skin, "m_Skin", kTopLevel);
        transfer.Transfer(shared.m_VertexData, "m_VertexData", kTopLevel);
        if constexpr (TransferFunction::IsReading())
            if (StreamIsOppositeEndian(transfer))
                shared.m_VertexData.SwapBytes();
        transfer.Align();
        CompressedMesh empty;
        transfer.Transfer(empty, "m_CompressedMesh", kTopLevel);
    }
    else
    {
        dynamic_array<std::uint8_t> indexBuffer(kMemTempAlloc);
        dynamic_array<BoneInfluence> skin(kMemTempAlloc);
        VertexData vertices;
        transfer.Transfer(indexBuffer, "m_IndexBuffer", kTopLevel);
        transfer.Align();
        transfer.Transfer(skin, "m_Skin", kTopLevel);
        transfer.Transfer(vertices, "m_VertexData", kTopLevel);
        transfer.Align();
        CompressedMesh compressed;
        if constexpr (TransferFunction::IsWriting())
            compressed.Compress(*this, MeshCompressionBitsForLevel(m_MeshCompression));
        // A record without the field (on the guided read) leaves the block empty: nothing
        // is decompressed then.
        bool found = true;
        transfer.Transfer(compressed, "m_CompressedMesh", kTopLevel);
        if constexpr (TransferFunction::IsSafeRead())
            found = transfer.DidReadLastProperty();
        if constexpr (TransferFunction::IsReading())
            if (found)
                compressed.Decompress(*this);
    }
    if ((rememberedFlags & kColorsInDeviceOrder) != 0)
        ApplyDeviceColorOrder();

    transfer.Transfer(m_LocalAABB, "m_LocalAABB", kTopLevel);
    std::int32_t usageFlags = m_MeshUsageFlags;
    transfer.Transfer(usageFlags, "m_MeshUsageFlags", kTopLevel);
    m_MeshUsageFlags = usageFlags;
    // Baked collision data is handed to the physics module when one cooks meshes; it is not
    // kept here, and the write stores both fields empty.
    dynamic_array<std::uint8_t> bakedConvex(kMemTempAlloc);
    dynamic_array<std::uint8_t> bakedTriangles(kMemTempAlloc);
    transfer.Transfer(bakedConvex, "m_BakedConvexCollisionMesh", kTopLevel);
    transfer.Align();
    transfer.Transfer(bakedTriangles, "m_BakedTriangleCollisionMesh", kTopLevel);
    transfer.Align();

    if constexpr (TransferFunction::IsReading())
    {
        if (!BlendShapesFitTheMesh(m_Shapes, GetVertexCount()))
        {
            const basic_string message = FormatString(
                "Mesh '%s' has blend shapes that do not fit its vertices; they are dropped.",
                GetName());
            ErrorStringObject(message, GetInstanceID());
            m_Shapes.Clear();
        }
    }
}

void Mesh::TransferWrite(StreamWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
}

void Mesh::TransferRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferFields(transfer);
}

void Mesh::TransferReadSwapped(StreamReadSwapTransfer& transfer)
{
    NamedObject::TransferReadSwapped(transfer);
    TransferFields(transfer);
}

void Mesh::TransferSafeRead(TypeTreeSafeReadTransfer& transfer)
{
    NamedObject::TransferSafeRead(transfer);
    TransferFields(transfer);
}

void Mesh::TransferBuildTypeTree(TypeTreeBuildTransfer& transfer)
{
    NamedObject::TransferBuildTypeTree(transfer);
    TransferFields(transfer);
}

void Mesh::TransferRemapReferences(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferRemapReferences(transfer);
    UnshareMeshData();
}
