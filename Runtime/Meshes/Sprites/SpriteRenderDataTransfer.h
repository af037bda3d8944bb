#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/SubMeshTransfer.h"
#include "Runtime/Meshes/Sprites/SpriteMesh.h"
#include "Runtime/Meshes/Sprites/SpriteRenderData.h"
#include "Runtime/Meshes/VertexDataTransfer.h"
#include "Runtime/Serialization/GeometrySerializeTraits.h"
#include "Runtime/Serialization/MathSerializeTraits.h"

#include <cstring>
#include <utility>

// One vertex of the oldest stored sprite meshes, which kept vertices as records.
struct StoredSpriteVertex
{
    Vector3f pos;
    Vector2f uv;

    static const char* TypeName() { return "SpriteVertex"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(1);
        transfer.Transfer(pos, "pos");
        transfer.Transfer(uv, "uv");
    }
};

template <class TransferFunction>
void SpriteRenderData::TransferMeshFields(TransferFunction& transfer)
{
    constexpr TransferMetaFlags kTopLevel = 1;
    SharedMeshData& mesh = GetWritableMeshData();
    bool hasSubMeshes = true;
    transfer.Transfer(mesh.m_SubMeshes, "m_SubMeshes", kTopLevel);
    if constexpr (TransferFunction::IsSafeRead())
        hasSubMeshes = transfer.DidReadLastProperty() || !transfer.VersionAtMost(1);
    if (hasSubMeshes)
    {
        transfer.Transfer(mesh.m_IndexBuffer, "m_IndexBuffer", kTopLevel);
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            if (StreamIsOppositeEndian(transfer))
                for (std::size_t i = 0; i + 1 < mesh.m_IndexBuffer.size(); i += 2)
                    std::swap(mesh.m_IndexBuffer[i], mesh.m_IndexBuffer[i + 1]);
        transfer.Transfer(mesh.m_VertexData, "m_VertexData", kTopLevel);
        if constexpr (TransferFunction::IsReading())
            if (StreamIsOppositeEndian(transfer))
                mesh.m_VertexData.SwapBytes();
        transfer.Align();
        return;
    }
    if constexpr (TransferFunction::IsSafeRead())
    {
        dynamic_array<StoredSpriteVertex> vertices(kMemTempAlloc);
        dynamic_array<std::uint16_t> indices(kMemTempAlloc);
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(indices, "indices");
        if (vertices.empty() || indices.empty() || !SpriteMesh::ResizeVertices(mesh, std::uint32_t(vertices.size())))
            return;
        SpriteMesh::ResizeIndices(mesh, std::uint32_t(indices.size()));
        std::memcpy(SpriteMesh::Indices(mesh), indices.data(), indices.size() * 2);
        for (std::size_t i = 0; i < vertices.size(); ++i)
        {
            std::memcpy(SpriteMesh::Positions(mesh) + i * SpriteMesh::PositionStride(mesh),
                        &vertices[i].pos, sizeof(Vector3f));
            std::memcpy(SpriteMesh::UVs(mesh) + i * SpriteMesh::UVStride(mesh), &vertices[i].uv,
                        sizeof(Vector2f));
        }
        SpriteMesh::SetSingleSubMesh(mesh, std::uint32_t(indices.size()),
                                     std::uint32_t(vertices.size()));
    }
}

template <class TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.SetClassVersion(2);
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    if constexpr (!TransferFunction::IsReferenceRemap())
        TransferMeshFields(transfer);
    transfer.Transfer(textureRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset");
    transfer.Transfer(atlasRectOffset, "atlasRectOffset");
    transfer.Transfer(settingsRaw, "settingsRaw");
    transfer.Transfer(uvTransform, "uvTransform");
}
