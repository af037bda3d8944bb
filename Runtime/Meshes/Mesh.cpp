#include "Runtime/Meshes/Mesh.h"

#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/MeshCollisionServices.h"
#include "Runtime/Meshes/MeshMessages.h"
#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/SharedMeshRenderingData.h"
#include "Runtime/Meshes/SubMesh.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

TypeRecord Mesh::s_TypeRecord;

Mesh::Mesh(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_BoneNameHashes(label), m_SharedData(SharedMeshData::Create(label)),
      m_RenderingData(SharedMeshRenderingData::Create(label))
{
    m_SharedData->m_SubMeshes.ResizeFill(1, SubMesh{});
}

namespace
{
const MeshCollisionServices* s_CollisionServices = nullptr;
}

void SetMeshCollisionServices(const MeshCollisionServices* services)
{
    s_CollisionServices = services;
}

const MeshCollisionServices* GetMeshCollisionServices()
{
    return s_CollisionServices;
}

void Mesh::ReleaseCollisionData()
{
    if (s_CollisionServices != nullptr)
    {
        if (m_TriangleCollisionMesh != nullptr)
            s_CollisionServices->releaseTriangleMesh(m_TriangleCollisionMesh);
        if (m_ConvexCollisionMesh != nullptr)
            s_CollisionServices->releaseConvexMesh(m_ConvexCollisionMesh);
    }
    m_TriangleCollisionMesh = nullptr;
    m_ConvexCollisionMesh = nullptr;
    m_CollisionMeshDirty = false;
}

void* Mesh::GetTriangleCollisionMesh()
{
    if (m_CollisionMeshDirty)
        ReleaseCollisionData();
    if (m_TriangleCollisionMesh == nullptr && s_CollisionServices != nullptr)
        m_TriangleCollisionMesh = s_CollisionServices->createCollisionMesh(
            *this, MeshCollisionServices::kTriangleMesh, 0);
    return m_TriangleCollisionMesh;
}

void* Mesh::GetConvexCollisionMesh()
{
    if (m_CollisionMeshDirty)
        ReleaseCollisionData();
    if (m_ConvexCollisionMesh == nullptr && s_CollisionServices != nullptr)
        m_ConvexCollisionMesh = s_CollisionServices->createCollisionMesh(
            *this, MeshCollisionServices::kConvexMesh, 0);
    return m_ConvexCollisionMesh;
}

void Mesh::PrepareOnLoadThread()
{
    constexpr std::int32_t kTriangleFormWanted = 4;
    constexpr std::int32_t kConvexFormWanted = 2;
    if (s_CollisionServices == nullptr)
        return;
    if ((m_MeshUsageFlags & kTriangleFormWanted) != 0 && m_TriangleCollisionMesh == nullptr)
        m_TriangleCollisionMesh = s_CollisionServices->createCollisionMesh(
            *this, MeshCollisionServices::kTriangleMesh, 0);
    if ((m_MeshUsageFlags & kConvexFormWanted) != 0 && m_ConvexCollisionMesh == nullptr)
        m_ConvexCollisionMesh = s_CollisionServices->createCollisionMesh(
            *this, MeshCollisionServices::kConvexMesh, 0);
}

Mesh::~Mesh()
{
    ReleaseSkinBuffers();
    while (m_FirstUser != nullptr)
        RemoveUser(*m_FirstUser);
    while (m_FirstAssetUser != nullptr)
        RemoveAssetUser(*m_FirstAssetUser);
    ReleaseCollisionData();
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    if (m_RenderingData != nullptr)
    {
        SharedMeshRenderingData::Unshare(m_RenderingData);
        m_RenderingData->ReleaseBuffers();
        m_RenderingData->Release();
    }
}

void Mesh::ReleaseBeforeDestroy()
{
    SendMessageToUsers(kOnDidModifyMeshDelete);
    while (m_FirstUser != nullptr)
        RemoveUser(*m_FirstUser);
    for (AssetUser* user = m_FirstAssetUser; user != nullptr; user = user->m_NextUser)
        user->OnAssetDestroyed();
    while (m_FirstAssetUser != nullptr)
        RemoveAssetUser(*m_FirstAssetUser);
    ReleaseCollisionData();
    SharedMeshRenderingData::Unshare(m_RenderingData);
    m_RenderingData->ReleaseBuffers();
    m_ChangeFlags |= kVerticesChanged | kIndicesChanged;
    NamedObject::ReleaseBeforeDestroy();
}

void Mesh::ActivateAfterLoad(std::int32_t awakeMode)
{
    NamedObject::ActivateAfterLoad(awakeMode);
    ClearDerivedData();
    ConvertChannelsForDevice();
    if ((m_ChangeFlags & (kVerticesChanged | kIndicesChanged)) != 0)
        UploadToDevice();
    // A mesh that is neither readable nor skinned keeps only what its keep flags ask for.
    if (m_IsReadable || !m_SharedData->m_Skin.empty())
        return;
    UnshareMeshData();
    if (!m_KeepVertices)
        m_SharedData->m_VertexData.Deallocate();
    if (!m_KeepIndices)
        m_SharedData->m_IndexBuffer.Clear();
}

void Mesh::UnshareMeshData()
{
    if (m_SharedData->RefCount() == 1)
        return;
    SharedMeshData* copy = SharedMeshData::CreateCopy(
        AllocatorRegistryInstance().ResolveLabel(AllocationLabel()), *m_SharedData);
    m_SharedData->Release();
    m_SharedData = copy;
}

SharedMeshData* Mesh::AcquireSharedData()
{
    m_SharedData->Retain();
    return m_SharedData;
}

const VertexData& Mesh::GetVertexData() const
{
    return m_SharedData->m_VertexData;
}

VertexChannelCursor Mesh::GetChannelBegin(int channel, int format, int minimumDimension) const
{
    const VertexData& data = GetVertexData();
    const ChannelInfo& info = data.GetChannel(channel);
    if (info.format != format || info.dimension < minimumDimension ||
        data.GetChannelPointer(channel) == nullptr)
        return {};
    return {data.GetChannelPointer(channel), data.GetChannelStride(channel)};
}

VertexChannelCursor Mesh::GetChannelEnd(int channel, int format, int minimumDimension) const
{
    VertexChannelCursor cursor = GetChannelBegin(channel, format, minimumDimension);
    if (cursor.pointer != nullptr)
        cursor.pointer += std::size_t(GetVertexCount()) * cursor.stride;
    return cursor;
}

VertexData& Mesh::MutableVertexData()
{
    return m_SharedData->m_VertexData;
}

std::uint32_t Mesh::GetVertexCount() const
{
    return m_SharedData->m_VertexData.GetVertexCount();
}

std::uint32_t Mesh::GetChannelMask() const
{
    return m_SharedData->m_VertexData.GetChannelMask();
}

VertexStreamMasks Mesh::GetStreamLayout() const
{
    if (!m_SharedData->m_Skin.empty() || !m_Shapes.channels.empty())
        return kSplitVertexStreamMasks;
    VertexStreamMasks streams = m_SharedData->m_VertexData.GetStreamMasks();
    streams[0] = kVertexChannelMaskAll & ~(streams[1] | streams[2] | streams[3]);
    return streams;
}

void Mesh::ResizeVertices(std::uint32_t vertexCount, std::uint32_t channelMask,
                          std::uint32_t forcedChannels, const VertexChannelFormats& formats)
{
    ResizeVertices(vertexCount, channelMask, forcedChannels, formats, GetStreamLayout());
}

void Mesh::ResizeVertices(std::uint32_t vertexCount, std::uint32_t channelMask,
                          std::uint32_t forcedChannels, const VertexChannelFormats& formats,
                          const VertexStreamMasks& streams)
{
    VertexData& vertices = m_SharedData->m_VertexData;
    if (vertexCount == vertices.GetVertexCount() && channelMask == vertices.GetChannelMask() &&
        forcedChannels == 0)
        return;
    UnshareMeshData();
    VertexData& data = m_SharedData->m_VertexData;
    const std::uint32_t present = data.GetChannelMask();
    if ((forcedChannels & (1u << kVertexChannelColor)) != 0 &&
        formats[kVertexChannelColor].format != kVertexFormatUNorm8)
        RestoreStoredColorOrder();
    data.Resize(vertexCount, forcedChannels | (channelMask & ~present), present & ~channelMask,
                streams, formats);
    if (!m_SharedData->m_Skin.empty())
        m_SharedData->m_Skin.ResizeFill(vertexCount, BoneInfluence{});
    m_ChangeFlags |= kVerticesChanged;
}

void Mesh::SetChannelFormat(int channel, int format, int dimension)
{
    VertexChannelFormats formats = kDefaultVertexChannelFormats;
    formats[channel] = {std::uint8_t(format), std::uint8_t(dimension)};
    VertexData& data = MutableVertexData();
    data.Resize(data.GetVertexCount(), 1u << channel, 0, GetStreamLayout(), formats);
}

void Mesh::AddChannel(int channel)
{
    const VertexChannelFormat format = kDefaultVertexChannelFormats[channel];
    SetChannelFormat(channel, format.format, format.dimension);
}

void Mesh::RemoveChannel(int channel)
{
    VertexData& data = MutableVertexData();
    data.Resize(data.GetVertexCount(), 0, 1u << channel, GetStreamLayout(),
                kDefaultVertexChannelFormats);
}

void Mesh::ConvertChannelsForDevice()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    VertexData& data = MutableVertexData();
    VertexChannelFormats formats = data.GetChannelFormats();
    std::uint32_t convert = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!data.HasChannel(c))
            continue;
        const int format = formats[c].format;
        if ((format == kVertexFormatSNorm8 && !caps.hasByteVertexFormat) ||
            (format == kVertexFormatFloat16 && !caps.hasVertexHalfFloat))
        {
            formats[c].format = kVertexFormatFloat;
            if (c == kVertexChannelNormal)
                formats[c].dimension = 3;
            convert |= 1u << c;
        }
    }
    if (convert != 0)
        data.Resize(data.GetVertexCount(), convert, 0, GetStreamLayout(), formats);
    if (data.HasChannel(kVertexChannelColor) &&
        data.GetChannel(kVertexChannelColor).format == kVertexFormatUNorm8)
        ApplyDeviceColorOrder();
    else
        m_ChangeFlags &= std::uint8_t(~kColorsInDeviceOrder);
}

// The device's 32-bit colour order reads the stored bytes unchanged, so changing order is a
// change of the flag only.
void Mesh::RestoreStoredColorOrder()
{
    m_ChangeFlags &= std::uint8_t(~kColorsInDeviceOrder);
}

void Mesh::ApplyDeviceColorOrder()
{
    const ChannelInfo& color = GetVertexData().GetChannel(kVertexChannelColor);
    if (color.dimension == 0 || color.format != kVertexFormatUNorm8)
        m_ChangeFlags &= std::uint8_t(~kColorsInDeviceOrder);
    else if (GetGraphicsCaps().needsVertexColorConversion)
        m_ChangeFlags |= kColorsInDeviceOrder;
    else
        m_ChangeFlags &= std::uint8_t(~kColorsInDeviceOrder);
}

std::uint32_t Mesh::GetSubMeshCount() const
{
    return std::uint32_t(m_SharedData->m_SubMeshes.size());
}

const SubMesh& Mesh::GetSubMesh(std::uint32_t index) const
{
    return m_SharedData->m_SubMeshes[index];
}

const std::uint16_t* Mesh::GetSubMeshIndexPointer(std::uint32_t index) const
{
    const dynamic_array<std::uint8_t>& buffer = m_SharedData->m_IndexBuffer;
    // A stored range may start inside an index; it then has no indices to read.
    if (index >= GetSubMeshCount() || buffer.empty() ||
        GetSubMesh(index).firstByte >= buffer.size() || (GetSubMesh(index).firstByte & 1u) != 0)
        return nullptr;
    return reinterpret_cast<const std::uint16_t*>(buffer.data() + GetSubMesh(index).firstByte);
}

const std::uint16_t* Mesh::GetSubMeshIndices(std::uint32_t index, std::uint32_t& count) const
{
    count = 0;
    const std::uint16_t* indices = GetSubMeshIndexPointer(index);
    if (indices == nullptr)
        return nullptr;
    const std::size_t available =
        (m_SharedData->m_IndexBuffer.size() - GetSubMesh(index).firstByte) / 2;
    count = std::uint32_t(std::min<std::size_t>(GetSubMesh(index).indexCount, available));
    return indices;
}

std::uint32_t Mesh::GetPrimitiveCount() const
{
    std::uint32_t count = 0;
    for (const SubMesh& subMesh : m_SharedData->m_SubMeshes)
        count += PrimitiveCountOf(subMesh.topology, subMesh.indexCount);
    return count;
}

std::uint32_t Mesh::GetTotalIndexCount() const
{
    return m_SharedData->GetIndexCount();
}

namespace
{
struct Bounds
{
    Vector3f min{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                 std::numeric_limits<float>::infinity()};
    Vector3f max{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                 -std::numeric_limits<float>::infinity()};

    void Add(const Vector3f& p)
    {
        min = Vector3f(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
        max = Vector3f(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
    }
    AABB Box() const { return AABB((min + max) * 0.5f, (max - min) * 0.5f); }
};

// Positions are read only when stored as floats of at least three components.
const std::uint8_t* FloatPositions(const VertexData& data, int& stride)
{
    const ChannelInfo& position = data.GetChannel(kVertexChannelPosition);
    if (position.format != kVertexFormatFloat || position.dimension < 3)
        return nullptr;
    stride = data.GetChannelStride(kVertexChannelPosition);
    return data.GetChannelPointer(kVertexChannelPosition);
}

Vector3f PositionAt(const std::uint8_t* positions, int stride, std::uint32_t vertex)
{
    float p[3];
    std::memcpy(p, positions + std::size_t(vertex) * stride, sizeof(p));
    return Vector3f(p[0], p[1], p[2]);
}
} // namespace

// Meshes whose positions cannot be read as floats get zero bounds rather than non-finite ones.
void Mesh::RecalculateBounds()
{
    UnshareMeshData();
    const VertexData& data = GetVertexData();
    int stride = 0;
    const std::uint8_t* positions = FloatPositions(data, stride);
    if (data.GetVertexCount() == 0 || positions == nullptr)
    {
        m_LocalAABB = AABB::zero;
    }
    else
    {
        Bounds bounds;
        for (std::uint32_t v = 0; v < data.GetVertexCount(); ++v)
            bounds.Add(PositionAt(positions, stride, v));
        for (const BlendShapeVertex& shape : m_Shapes.vertices)
            if (shape.index < data.GetVertexCount())
                bounds.Add(PositionAt(positions, stride, shape.index) + shape.vertex);
        m_LocalAABB = bounds.Box();
    }
    for (std::uint32_t i = 0; i < GetSubMeshCount(); ++i)
        RecalculateSubMeshBounds(i);
    NotifyBoundsChanged();
}

void Mesh::RecalculateSubMeshBounds(std::uint32_t index)
{
    if (index >= GetSubMeshCount())
        return;
    SubMesh& subMesh = m_SharedData->m_SubMeshes[index];
    std::uint32_t count = 0;
    const std::uint16_t* indices = GetSubMeshIndices(index, count);
    int stride = 0;
    const std::uint8_t* positions = FloatPositions(GetVertexData(), stride);
    Bounds bounds;
    bool any = false;
    for (std::uint32_t i = 0; positions != nullptr && i < count; ++i)
    {
        if (indices[i] >= GetVertexCount())
            continue;
        bounds.Add(PositionAt(positions, stride, indices[i]));
        any = true;
    }
    subMesh.localAABB = any ? bounds.Box() : AABB::zero;
}

void Mesh::SetBounds(const AABB& bounds)
{
    m_LocalAABB = bounds;
    NotifyBoundsChanged();
}

void Mesh::NotifyBoundsChanged()
{
    SendMessageToUsers(kOnDidModifyMeshBounds);
    // Oldest user first: users are linked at the front, so walk from the back.
    AssetUser* last = m_FirstAssetUser;
    while (last != nullptr && last->m_NextUser != nullptr)
        last = last->m_NextUser;
    for (AssetUser* user = last; user != nullptr; user = user->m_PreviousUser)
        user->OnAssetChanged();
}

void Mesh::SendMessageToUsers(const EngineMessageId& message)
{
    MessageData data;
    if (message.GetParameterType() != nullptr)
        data.SetData<Mesh*>(this, message.GetParameterType());
    const MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    // A handler may unlink its own node, so the next one is taken first.
    for (MeshUserNode* node = m_FirstUser; node != nullptr;)
    {
        MeshUserNode* next = node->next;
        if (node->owner != nullptr)
            registry.SendToObject(node->owner, node->owner->GetRuntimeTypeIndex(),
                                  message.GetMessageIndex(), data);
        node = next;
    }
}

void Mesh::AddUser(MeshUserNode& node)
{
    node.Unlink();
    node.mesh = this;
    node.previous = nullptr;
    node.next = m_FirstUser;
    if (m_FirstUser != nullptr)
        m_FirstUser->previous = &node;
    m_FirstUser = &node;
}

void Mesh::RemoveUser(MeshUserNode& node)
{
    if (node.mesh != this)
        return;
    if (node.previous != nullptr)
        node.previous->next = node.next;
    else
        m_FirstUser = node.next;
    if (node.next != nullptr)
        node.next->previous = node.previous;
    node.next = node.previous = nullptr;
    node.mesh = nullptr;
}

void MeshUserNode::Unlink()
{
    if (mesh != nullptr)
        mesh->RemoveUser(*this);
}

void Mesh::AddAssetUser(AssetUser& user)
{
    if (user.m_Owner != nullptr)
        user.m_Owner->RemoveAssetUser(user);
    user.m_Owner = this;
    user.m_PreviousUser = nullptr;
    user.m_NextUser = m_FirstAssetUser;
    if (m_FirstAssetUser != nullptr)
        m_FirstAssetUser->m_PreviousUser = &user;
    m_FirstAssetUser = &user;
}

void Mesh::RemoveAssetUser(AssetUser& user)
{
    if (user.m_Owner != this)
        return;
    if (user.m_PreviousUser != nullptr)
        user.m_PreviousUser->m_NextUser = user.m_NextUser;
    else
        m_FirstAssetUser = user.m_NextUser;
    if (user.m_NextUser != nullptr)
        user.m_NextUser->m_PreviousUser = user.m_PreviousUser;
    user.m_NextUser = user.m_PreviousUser = nullptr;
    user.m_Owner = nullptr;
}

void Mesh::Clear(bool keepVertexLayout)
{
    UnshareMeshData();
    const std::uint32_t hadChannels = GetChannelMask();
    m_SharedData->m_SubMeshes.Clear();
    m_SharedData->m_SubMeshes.ResizeFill(1, SubMesh{});
    m_Shapes.Clear();
    m_SharedData->m_IndexBuffer.Clear();
    if (GetVertexCount() != 0)
    {
        if (keepVertexLayout)
        {
            ResizeVertices(0, hadChannels);
        }
        else
        {
            VertexData empty;
            MutableVertexData().Swap(empty);
            m_ChangeFlags |= kVerticesChanged;
        }
    }
    m_SharedData->m_Skin.Clear();
    m_ChangeFlags &= std::uint8_t(~kColorsInDeviceOrder);
    ClearDerivedData();
    MarkChanged(hadChannels, true);
}

void Mesh::ClearDerivedData()
{
    ReleaseSkinBuffers();
    m_TwoBoneSkin.Clear();
    m_OneBoneSkin.Clear();
    m_BonesBounds.Clear();
    m_HighestBoneIndex = -1;
}

void Mesh::MarkChanged(std::uint32_t vertexChannels, bool indicesChanged)
{
    if (vertexChannels != 0)
        m_ChangeFlags |= kVerticesChanged;
    if (indicesChanged)
        m_ChangeFlags |= kIndicesChanged;
    if (indicesChanged || (vertexChannels & (1u << kVertexChannelPosition)) != 0)
        m_CollisionMeshDirty = true;
    SendMessageToUsers(kOnDidModifyMesh);
}

void Mesh::MarkDynamic()
{
    if ((m_ChangeFlags & kDynamic) != 0)
        return;
    m_ChangeFlags |= kDynamic;
    MarkChanged(GetChannelMask(), true);
}

void Mesh::ExtractPositions(float* destination) const
{
    VertexData target;
    target.WrapSingleChannel(destination, GetVertexCount(), kVertexChannelPosition,
                             {kVertexFormatFloat, 3});
    VertexData::CopyChannels(GetVertexCount(), 1u << kVertexChannelPosition, GetVertexData(),
                             target);
}

void Mesh::SwapIndexBytes()
{
    dynamic_array<std::uint8_t>& buffer = m_SharedData->m_IndexBuffer;
    for (std::size_t i = 0; i + 1 < buffer.size(); i += 2)
        std::swap(buffer[i], buffer[i + 1]);
}
