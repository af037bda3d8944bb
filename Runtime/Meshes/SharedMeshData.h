#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Meshes/BoneInfluence.h"
#include "Runtime/Meshes/SubMesh.h"
#include "Runtime/Meshes/VertexData.h"

// The part of a mesh that render and job threads read: vertices, indices, sub-meshes and skin.
// It is reference counted; the main thread copies it before changing a record others hold.
class SharedMeshData : public ThreadSharedObject
{
public:
    explicit SharedMeshData(MemLabelIdentifier label);
    // A deep copy of the other record, allocated with the label.
    static SharedMeshData* Create(MemLabelIdentifier label);
    static SharedMeshData* CreateCopy(MemLabelIdentifier label, const SharedMeshData& other);

    VertexData m_VertexData;
    dynamic_array<std::uint8_t> m_IndexBuffer;
    dynamic_array<SubMesh> m_SubMeshes;
    dynamic_array<Matrix4x4f> m_BindPose;
    dynamic_array<BoneInfluence> m_Skin;

    std::uint32_t GetIndexCount() const { return std::uint32_t(m_IndexBuffer.size() / 2); }
    const std::uint16_t* GetIndices() const
    {
        return reinterpret_cast<const std::uint16_t*>(m_IndexBuffer.data());
    }
};
