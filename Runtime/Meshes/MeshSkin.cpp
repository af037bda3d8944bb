#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshMessages.h"
#include "Runtime/Meshes/SharedMeshData.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
constexpr std::int32_t kNotComputed = -1;
constexpr std::int32_t kNegativeIndex = -2;

MinMaxAABB EmptyBox()
{
    const float inf = std::numeric_limits<float>::infinity();
    return MinMaxAABB(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
}
} // namespace

std::uint32_t Mesh::GetBindPoseCount() const
{
    return std::uint32_t(m_SharedData->m_BindPose.size());
}

const Matrix4x4f* Mesh::GetBindPoses() const
{
    return m_SharedData->m_BindPose.data();
}

bool Mesh::HasBoneWeights() const
{
    return !m_SharedData->m_Skin.empty();
}

void Mesh::SetBindPoses(const Matrix4x4f* poses, std::uint32_t count)
{
    UnshareMeshData();
    m_SharedData->m_BindPose.Resize(count, true);
    if (count != 0)
        std::memcpy(m_SharedData->m_BindPose.data(), poses, count * sizeof(Matrix4x4f));
    ClearDerivedData();
    SendMessageToUsers(kOnDidModifyMesh);
}

bool Mesh::SetBoneWeights(const BoneInfluence* weights, std::uint32_t count)
{
    if (count != 0 && count != GetVertexCount())
    {
        ErrorStringObject("Mesh.boneWeights is out of bounds. The supplied array needs to be the "
                          "same size as the Mesh.vertices array.",
                          GetInstanceID());
        return false;
    }
    UnshareMeshData();
    m_SharedData->m_Skin.Resize(count, true);
    if (count != 0)
        std::memcpy(m_SharedData->m_Skin.data(), weights, count * sizeof(BoneInfluence));
    // Skinned vertices are rewritten apart from the channels that stay: position, normal and
    // tangent get a stream of their own.
    VertexData& data = m_SharedData->m_VertexData;
    if (count != 0 && data.GetStreamMasks() != kSplitVertexStreamMasks)
    {
        data.Resize(data.GetVertexCount(), 0, 0, kSplitVertexStreamMasks, data.GetChannelFormats());
        m_ChangeFlags |= kVerticesChanged;
    }
    ClearDerivedData();
    SendMessageToUsers(kOnDidModifyMesh);
    return true;
}

void Mesh::ResizeBindPoses(std::uint32_t count, const Matrix4x4f& fill)
{
    m_SharedData->m_BindPose.ResizeFill(count, fill);
}

void Mesh::ResizeBoneWeights(std::uint32_t count, const BoneInfluence& fill)
{
    m_SharedData->m_Skin.ResizeFill(count, fill);
}

const void* Mesh::GetSkinData(int form)
{
    const dynamic_array<BoneInfluence>& skin = m_SharedData->m_Skin;
    if (skin.empty())
        return nullptr;
    switch (form)
    {
    case 4:
        return skin.data();
    case 2:
        if (m_TwoBoneSkin.size() != skin.size())
        {
            m_TwoBoneSkin.Resize(skin.size(), true);
            for (std::size_t i = 0; i < skin.size(); ++i)
            {
                const float sum = skin[i].weight[0] + skin[i].weight[1];
                const float r = sum != 0.0f ? 1.0f / sum : 0.0f;
                m_TwoBoneSkin[i].weight[0] = skin[i].weight[0] * r;
                m_TwoBoneSkin[i].weight[1] = skin[i].weight[1] * r;
                m_TwoBoneSkin[i].boneIndex[0] = skin[i].boneIndex[0];
                m_TwoBoneSkin[i].boneIndex[1] = skin[i].boneIndex[1];
            }
        }
        return m_TwoBoneSkin.data();
    case 1:
        if (m_OneBoneSkin.size() != skin.size())
        {
            m_OneBoneSkin.Resize(skin.size(), true);
            for (std::size_t i = 0; i < skin.size(); ++i)
                m_OneBoneSkin[i] = std::uint32_t(skin[i].boneIndex[0]);
        }
        return m_OneBoneSkin.data();
    default:
        return nullptr;
    }
}

namespace
{
int SkinBufferSlot(int form)
{
    return form == 1 ? 0 : form == 2 ? 1 : form == 4 ? 2 : -1;
}

std::uint32_t SkinElementSize(int form)
{
    return form == 1 ? 4u : form == 2 ? 16u : 32u;
}
} // namespace

GfxBuffer* Mesh::GetSkinBuffer(int form)
{
    const int slot = SkinBufferSlot(form);
    if (slot < 0 || !HasBoneWeights())
        return nullptr;
    MeshBuffers buffers;
    GetMeshBuffers(buffers, GetChannelMask());
    if (buffers.indexBuffer == nullptr && GetTotalIndexCount() != 0)
        return nullptr;
    if (m_SkinBuffers[slot] != nullptr)
        return m_SkinBuffers[slot];
    const void* data = GetSkinData(form);
    if (data == nullptr)
        return nullptr;
    GfxBufferDesc desc;
    desc.size = SkinElementSize(form) * GetVertexCount();
    desc.target = kGfxBufferTargetVertex;
    desc.mode = kGfxBufferModeImmutable;
    m_SkinBuffers[slot] = GetGfxDevice().MakeGfxBuffer(desc, data);
    return m_SkinBuffers[slot];
}

void Mesh::ReleaseSkinBuffers()
{
    GfxDevice* device = GetGfxDevicePointer();
    for (GfxBuffer*& buffer : m_SkinBuffers)
    {
        if (buffer != nullptr && device != nullptr)
            device->DestroyGfxBuffer(buffer);
        buffer = nullptr;
    }
}

bool Mesh::GetHighestBoneIndexBelow(std::int32_t boneCount)
{
    if (m_HighestBoneIndex == kNegativeIndex)
        return false;
    if (m_HighestBoneIndex == kNotComputed)
    {
        std::int32_t highest = 0;
        for (const BoneInfluence& influence : m_SharedData->m_Skin)
            for (std::int32_t index : influence.boneIndex)
            {
                if (index < 0)
                {
                    m_HighestBoneIndex = kNegativeIndex;
                    return false;
                }
                highest = std::max(highest, index);
            }
        m_HighestBoneIndex = highest;
    }
    return m_HighestBoneIndex < boneCount;
}

const dynamic_array<MinMaxAABB>& Mesh::GetCachedBonesBounds()
{
    const std::uint32_t bones = GetBindPoseCount();
    if (m_BonesBounds.size() == bones)
        return m_BonesBounds;
    if (!GetHighestBoneIndexBelow(std::int32_t(bones)))
    {
        ErrorStringObject("Bone influences index is not within the number of bones.",
                          GetInstanceID());
        m_BonesBounds.Clear();
        return m_BonesBounds;
    }
    m_BonesBounds.ResizeFill(bones, EmptyBox());
    const dynamic_array<BoneInfluence>& skin = m_SharedData->m_Skin;
    const VertexChannelCursor positions = GetChannelBegin(kVertexChannelPosition, kVertexFormatFloat, 3);
    const std::uint32_t count = std::min<std::uint32_t>(GetVertexCount(), std::uint32_t(skin.size()));
    if (positions.pointer == nullptr)
        return m_BonesBounds;
    // With blend shapes each vertex may move anywhere between its base position and each of its
    // deltas: both corners of that range go into the bone's box.
    std::vector<MinMaxAABB> reach(count);
    for (std::uint32_t v = 0; v < count; ++v)
    {
        const Vector3f& p = positions.At<Vector3f>(v);
        reach[v] = MinMaxAABB(p, p);
    }
    for (const BlendShapeVertex& moved : m_Shapes.vertices)
        if (moved.index < count)
            reach[moved.index].Encapsulate(positions.At<Vector3f>(moved.index) + moved.vertex);
    const Matrix4x4f* poses = GetBindPoses();
    for (std::uint32_t v = 0; v < count; ++v)
        for (int k = 0; k < 4; ++k)
        {
            if (!(skin[v].weight[k] > 0.0f))
                continue;
            const std::int32_t bone = skin[v].boneIndex[k];
            m_BonesBounds[std::size_t(bone)].Encapsulate(poses[bone].MultiplyPoint3(reach[v].m_Min));
            m_BonesBounds[std::size_t(bone)].Encapsulate(poses[bone].MultiplyPoint3(reach[v].m_Max));
        }
    return m_BonesBounds;
}
