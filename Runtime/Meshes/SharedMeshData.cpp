#include "Runtime/Meshes/SharedMeshData.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <new>

SharedMeshData::SharedMeshData(MemLabelIdentifier label)
    : ThreadSharedObject(label), m_IndexBuffer(kMemVertexData), m_SubMeshes(label),
      m_BindPose(kMemVertexData), m_Skin(kMemVertexData)
{
}

SharedMeshData* SharedMeshData::Create(MemLabelIdentifier label)
{
    void* memory = VELTA_MALLOC_ALIGNED(label, sizeof(SharedMeshData), 16);
    return new (memory) SharedMeshData(label);
}

SharedMeshData* SharedMeshData::CreateCopy(MemLabelIdentifier label, const SharedMeshData& other)
{
    SharedMeshData* copy = Create(label);
    VertexData vertices(other.m_VertexData, other.m_VertexData.GetChannelMask());
    copy->m_VertexData.Swap(vertices);
    copy->m_IndexBuffer = other.m_IndexBuffer;
    copy->m_SubMeshes = other.m_SubMeshes;
    copy->m_BindPose = other.m_BindPose;
    copy->m_Skin = other.m_Skin;
    return copy;
}
