#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Geometry/MinMaxAABB.h"
#include "Runtime/Meshes/BoneInfluence.h"
#include "Runtime/Meshes/BlendShapeData.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Objects/NamedObject.h"

#include <cstdint>

class SharedMeshData;
class SharedMeshRenderingData;
class GfxBuffer;
class VertexDeclaration;
struct SubMesh;
struct DrawBufferRange;
struct ColorRGBA32;
class EngineMessageId;

// An object that follows a mesh: told when the mesh goes away and when its bounds change.
class AssetUser
{
public:
    virtual void OnAssetDestroyed() = 0;
    virtual void OnAssetChanged() = 0;

protected:
    ~AssetUser() = default;

private:
    friend class Mesh;
    AssetUser* m_NextUser = nullptr;
    AssetUser* m_PreviousUser = nullptr;
    class Mesh* m_Owner = nullptr;
};

// A component's place in a mesh's user list; the mesh sends its change messages
// ("OnDidModifyMesh", "OnDidModifyMeshBounds", "OnDidModifyMeshDelete") to each node's owner.
struct MeshUserNode
{
    MeshUserNode* next = nullptr;
    MeshUserNode* previous = nullptr;
    Object* owner = nullptr;
    class Mesh* mesh = nullptr;

    bool IsLinked() const { return mesh != nullptr; }
    // Leaves the list it is in, if any.
    void Unlink();
};

// One vertex channel walked element by element: null when the channel is not there in the
// asked format.
struct VertexChannelCursor
{
    std::uint8_t* pointer = nullptr;
    int stride = 0;

    template <class T>
    T& At(std::uint32_t index) const
    {
        return *reinterpret_cast<T*>(pointer + std::size_t(index) * stride);
    }
};

// What a renderer draws a mesh from: the index buffer, the vertex streams and the declaration.
struct MeshBuffers
{
    GfxBuffer* indexBuffer = nullptr;
    std::uint32_t streamCount = 0;
    GfxBuffer* streams[4] = {};
    std::uint32_t strides[4] = {};
    VertexDeclaration* declaration = nullptr;
};

// The mesh asset: vertices, 16-bit indices grouped into sub-meshes, bounds, skin and blend
// shapes. The vertex and index data live in a reference-counted record that render threads and
// jobs read; the mesh copies it before changing a record that someone else holds.
class Mesh : public NamedObject
{
public:
    static constexpr std::int32_t kPersistentTypeId = 43;
    static TypeRecord s_TypeRecord;
    static constexpr std::uint32_t kMaxVertexCount = 65535;

    // Change flag bits.
    enum : std::uint8_t
    {
        kVerticesChanged = 1u << 0,
        kIndicesChanged = 1u << 1,
        kDynamic = 1u << 2,
        kSecondaryDynamic = 1u << 3,
        kColorsInDeviceOrder = 1u << 4,
    };
    // Flags of SetSubMeshIndices.
    enum : std::uint32_t
    {
        kIndices16Bit = 1u << 0,
        kMarkCollisionDirty = 1u << 2,
        kOnlyResizeRange = 1u << 3,
        kWholeMeshRange = 1u << 4,
        kDontRecalculateBounds = 1u << 5,
    };

    Mesh(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // Sharing.
    void UnshareMeshData();
    // One more reference to the shared record; the caller releases it.
    SharedMeshData* AcquireSharedData();
    const SharedMeshData& GetSharedData() const { return *m_SharedData; }

    // Vertex layout.
    void ResizeVertices(std::uint32_t vertexCount, std::uint32_t channelMask,
                        std::uint32_t forcedChannels = 0,
                        const VertexChannelFormats& formats = kDefaultVertexChannelFormats);
    void ResizeVertices(std::uint32_t vertexCount, std::uint32_t channelMask,
                        std::uint32_t forcedChannels, const VertexChannelFormats& formats,
                        const VertexStreamMasks& streams);
    VertexStreamMasks GetStreamLayout() const;
    void AddChannel(int channel);
    void SetChannelFormat(int channel, int format, int dimension);
    void RemoveChannel(int channel);
    void ConvertChannelsForDevice();
    void RestoreStoredColorOrder();
    void ApplyDeviceColorOrder();

    const VertexData& GetVertexData() const;
    // Cursors at element 0 and at the element past the last one of a channel stored in the
    // format with at least the dimension; {null, 0} otherwise.
    VertexChannelCursor GetChannelBegin(int channel, int format, int minimumDimension) const;
    VertexChannelCursor GetChannelEnd(int channel, int format, int minimumDimension) const;
    std::uint32_t GetVertexCount() const;
    std::uint32_t GetChannelMask() const;

    // Sub-meshes.
    std::uint32_t GetSubMeshCount() const;
    const SubMesh& GetSubMesh(std::uint32_t index) const;
    const std::uint16_t* GetSubMeshIndexPointer(std::uint32_t index) const;
    // The sub-mesh's indices that lie inside the index buffer (a stored range may claim more).
    const std::uint16_t* GetSubMeshIndices(std::uint32_t index, std::uint32_t& count) const;
    std::uint32_t GetPrimitiveCount() const;
    std::uint32_t GetTotalIndexCount() const;

    // Bounds.
    void RecalculateBounds();
    void RecalculateSubMeshBounds(std::uint32_t index);
    void SetBounds(const AABB& bounds);
    const AABB& GetBounds() const { return m_LocalAABB; }

    // Editing.
    void Clear(bool keepVertexLayout);
    void ClearDerivedData();
    void MarkChanged(std::uint32_t vertexChannels, bool indicesChanged);
    void MarkDynamic();
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    std::uint8_t GetChangeFlags() const { return m_ChangeFlags; }
    void ClearChangeFlags(std::uint8_t bits) { m_ChangeFlags &= std::uint8_t(~bits); }
    void ExtractPositions(float* destination) const;
    // The cooked physics meshes, built through the physics module on first request after a
    // change of positions or indices; null without a physics module or when cooking fails.
    void* GetTriangleCollisionMesh();
    void* GetConvexCollisionMesh();
    void ReleaseCollisionData();
    // Whether a cooked form is held now (without cooking one).
    bool HasTriangleCollisionMesh() const { return m_TriangleCollisionMesh != nullptr; }
    bool HasConvexCollisionMesh() const { return m_ConvexCollisionMesh != nullptr; }
    // Usage bit 2 (4): mesh colliders will want the triangle form; bit 1 (2): convex ones
    // will want the hull. Loading cooks those forms ahead.
    std::int32_t GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(std::int32_t flags) { m_MeshUsageFlags = flags; }
    // On the loading thread: cooks the collision forms the usage flags ask for.
    void PrepareOnLoadThread() override;
    void SwapIndexBytes();

    void SetVertices(const float* positions, std::uint32_t count);
    void SetNormals(const float* normals, std::uint32_t count);
    void SetTangents(const float* tangents, std::uint32_t count);
    void SetUVs(int set, const float* coordinates, int dimension, std::uint32_t count);
    void SetColors32(const ColorRGBA32* colors, std::uint32_t count);
    void SetColors(const float* colors, std::uint32_t count);
    // Returns false, logging why, when the indices are refused; the mesh is then unchanged.
    bool SetSubMeshIndices(const void* indices, std::uint32_t count, std::uint32_t subMesh,
                           std::int32_t topology, std::uint32_t flags);
    bool SetTriangles(const std::uint32_t* indices, std::uint32_t count, std::uint32_t subMesh,
                      std::int32_t topology, bool calculateBounds);
    bool SetTriangles16(const std::uint16_t* indices, std::uint32_t count, std::uint32_t subMesh,
                        std::int32_t topology, bool calculateBounds);
    void SetSubMeshCount(std::uint32_t count, bool recalculateBounds);
    void UpdateSubMeshVertexRange(std::uint32_t index);
    void GetTriangles(std::uint32_t subMesh, dynamic_array<std::int32_t>& triangles) const;
    void GetAllTriangles(dynamic_array<std::int32_t>& triangles) const;
    void GetIndices(std::uint32_t subMesh, dynamic_array<std::int32_t>& indices) const;
    void RecalculateNormals();

    // Device buffers.
    void UploadToDevice();
    // Fills the buffers for the channels a shader wants; false when there is nothing to draw.
    bool GetMeshBuffers(MeshBuffers& buffers, std::uint32_t wantedChannels);
    DrawBufferRange GetSubMeshDrawRange(std::uint32_t subMesh, bool tessellationActive) const;
    const SharedMeshRenderingData& GetRenderingData() const { return *m_RenderingData; }
    // One more reference to the device-side record; the caller releases it.
    SharedMeshRenderingData* AcquireRenderingData();
    // Uploads pending vertex or index changes now.
    void FlushPendingChanges();

    void AddAssetUser(AssetUser& user);
    void RemoveAssetUser(AssetUser& user);
    // Links the node at the front of the user list (leaving any list it was in).
    void AddUser(MeshUserNode& node);
    // The owner's own mesh (MeshFilter.mesh): the mesh itself when the owner already owns it;
    // else a copy named "<name> Instance" while the mesh has vertex data on the CPU; else the
    // mesh taken over in place, or a new one without a mesh, named after the owner.
    static Mesh* GetInstantiatedMesh(Mesh* mesh, Object& owner);
    // The component a per-owner instance was made for (MeshFilter.mesh); 0 for a shared mesh.
    std::int32_t GetOwnerInstanceID() const { return m_OwnerInstanceId; }
    void SetOwnerInstanceID(std::int32_t id) { m_OwnerInstanceId = id; }
    void RemoveUser(MeshUserNode& node);

    std::uint8_t m_MeshCompression = 0;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    std::int32_t m_MeshUsageFlags = 0;
    // Skin. The derived forms and the per-bone bounds are caches built on first request on the
    // main thread and dropped by ClearDerivedData.
    std::uint32_t GetBindPoseCount() const;
    const Matrix4x4f* GetBindPoses() const;
    bool HasBoneWeights() const;
    // Replaces the bind poses; the bone weights must be one per vertex or none (false, logged,
    // and nothing changes otherwise).
    void SetBindPoses(const Matrix4x4f* poses, std::uint32_t count);
    bool SetBoneWeights(const BoneInfluence* weights, std::uint32_t count);
    void ResizeBindPoses(std::uint32_t count, const Matrix4x4f& fill);
    void ResizeBoneWeights(std::uint32_t count, const BoneInfluence& fill);
    // Form 4: the stored influences; 2: BoneInfluence2 per vertex; 1: the first bone index as a
    // u32 per vertex. Null without bone weights or for any other form.
    const void* GetSkinData(int form);
    // The device buffer of that form (4, 2 or 1), made on first request from GetSkinData; null
    // without bone weights, for another form, or while the mesh's own buffers lack the index
    // buffer its indices need. Dropped by ClearDerivedData and on every upload.
    GfxBuffer* GetSkinBuffer(int form);
    // Every influence index is not negative and below the count (true without weights).
    bool GetHighestBoneIndexBelow(std::int32_t boneCount);
    // One box per bind pose in that bone's space, empty boxes for bones that move nothing;
    // empty (and logged) when an influence names a bone past the bind poses.
    const dynamic_array<MinMaxAABB>& GetCachedBonesBounds();
    // The same answers from what is already cached, computing nothing (for worker threads):
    // false and an empty array until the main thread has asked.
    bool GetHighestBoneIndexBelowCached(std::int32_t boneCount) const
    {
        return m_HighestBoneIndex >= 0 && m_HighestBoneIndex < boneCount;
    }
    const dynamic_array<MinMaxAABB>& PeekCachedBonesBounds() const { return m_BonesBounds; }

    std::uint32_t m_RootBoneNameHash = 0;
    dynamic_array<std::uint32_t> m_BoneNameHashes;
    BlendShapeData m_Shapes;

protected:
    ~Mesh() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void AppendTriangles(std::uint32_t subMesh, dynamic_array<std::int32_t>& triangles) const;
    void NotifyBoundsChanged();
    void SendMessageToUsers(const EngineMessageId& message);
    bool IndicesFitTheMesh() const;
    bool ChannelCountMatches(const void* data, std::uint32_t count, int channel);
    VertexData& MutableVertexData();
    void CopyIntoChannel(int channel, const void* data, VertexChannelFormat format,
                         std::uint32_t count);

    SharedMeshData* m_SharedData = nullptr;
    SharedMeshRenderingData* m_RenderingData = nullptr;
    bool m_IsReadable = true;
    std::int32_t m_OwnerInstanceId = 0;
    std::uint8_t m_ChangeFlags = kVerticesChanged | kIndicesChanged;
    AABB m_LocalAABB = AABB::zero;
    AssetUser* m_FirstAssetUser = nullptr;
    MeshUserNode* m_FirstUser = nullptr;
    void* m_TriangleCollisionMesh = nullptr;
    void* m_ConvexCollisionMesh = nullptr;
    bool m_CollisionMeshDirty = false;
    dynamic_array<BoneInfluence2> m_TwoBoneSkin;
    dynamic_array<std::uint32_t> m_OneBoneSkin;
    // One-, two- and four-bone forms.
    GfxBuffer* m_SkinBuffers[3] = {nullptr, nullptr, nullptr};
    void ReleaseSkinBuffers();
    dynamic_array<MinMaxAABB> m_BonesBounds;
    // -1 not computed, -2 some index is negative, else the highest index.
    std::int32_t m_HighestBoneIndex = -1;
};
