#pragma once

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Math/Geometry/MinMaxAABB.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/GfxDevice/GeometryJobTasks.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Renderers/Renderer.h"

#include <cstdint>

class SharedGfxBuffer;
class Transform;
struct SkinDeformJob;
struct RendererTransformInfo;

namespace Velta
{
class Cloth;
}

// The pose of a skinned renderer's root, taken on the main thread for the cloth step.
struct SkinnedClothRootPose
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f lossyScale;
    Matrix4x4f worldToLocal;
};

// Draws a mesh deformed by bones and weighted blend shapes. Each frame the visible renderers
// are skinned on worker threads straight into their own device vertex buffer; the bounds
// follow the bones through the mesh's per-bone boxes. The renderer follows its mesh through
// the mesh's user list.
class SkinnedMeshRenderer : public Renderer
{
public:
    static constexpr std::int32_t kPersistentTypeId = 137;
    static TypeRecord s_TypeRecord;

    // Flags of PrepareSkin.
    enum : std::uint32_t
    {
        kSkinNoDeviceBuffer = 1u << 0,
        kSkinToCpuVertices = 1u << 1,
    };

    SkinnedMeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void ResetToDefaults() override;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;
    void Deactivate(std::int32_t kind) override;

    void BecameVisible() override;
    void BecameInvisible() override;
    void RendererWasAdded() override;
    void RendererWasRemoved() override;
    int BuildRenderQueueNode(RenderNodeQueue& queue, const RenderNodeBuildArgs& args) override
    {
        return AddAsRenderNode(queue, args);
    }
    // The node index, or -1 without a mesh or when skinning fails.
    virtual int AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeBuildArgs& args);
    void CopyWorldMatrix() override;

    // Inputs.
    Mesh* GetMesh();
    const dynamic_array<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    void SetMesh(Mesh* mesh);
    void SetBones(const std::int32_t* transformIds, std::size_t count);
    const dynamic_array<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetRootBone(std::int32_t transformId);
    std::int32_t GetRootBoneID() const { return m_RootBone; }
    // The loaded root bone, else the renderer's placement transform.
    Transform* GetActualRootBone() const;
    void SetUpdateWhenOffscreen(bool update);
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetQuality(std::int32_t quality) { m_Quality = quality; }
    std::int32_t GetQuality() const { return m_Quality; }
    // m_Quality, or the current quality level's bones per vertex when 0.
    int GetEffectiveQuality() const;
    void SetSkinnedMotionVectors(bool on) { m_SkinnedMotionVectors = on; }
    bool GetSkinnedMotionVectors() const { return m_SkinnedMotionVectors; }
    std::uint32_t GetBlendShapeCount() const { return m_BlendShapeCount; }
    float GetBlendShapeWeight(std::uint32_t index) const;
    void SetBlendShapeWeight(std::uint32_t index, float weight);
    // Channels up to the last with a weight above 1e-4.
    std::uint32_t GetActiveBlendShapeCount() const;
    void RefreshCachedMesh();
    const AABB& GetStoredBounds() const { return m_AABB; }
    bool IsStoredBoundsDirty() const { return m_DirtyAABB; }

    // Deformation.
    // A deform record for this frame's inputs, or null (logged when the mesh's bone indices
    // exceed its bind poses). The caller runs or schedules it and drops its reference.
    SkinDeformJob* PrepareSkin(std::uint32_t flags);
    // The skin matrices root x bone world x bind pose for the first count bones; false when the
    // renderer has fewer bones or none resolves.
    bool ComputeSkinMatrices(const Matrix4x4f& root, Matrix4x4f* out, std::uint32_t count) const;
    // Each bone's local-to-world matrix, identity where it does not resolve; with `loaded`
    // only bones already in memory are looked at (the form jobs use). False when the renderer
    // has fewer bones than count or none resolves.
    bool GetBoneWorldMatrices(Matrix4x4f* out, std::uint32_t count, bool loaded) const;
    SharedGfxBuffer* EnsureSkinnedBuffer();
    SharedGfxBuffer* GetSkinnedBuffer() const { return m_SkinnedBuffer; }
    SharedGfxBuffer* GetPreviousSkinnedBuffer() const { return m_PreviousSkinnedBuffer; }
    // Starts the record's job into the skinned buffer through the device's buffer fills; the
    // job releases the record.
    void DispatchSkin(SkinDeformJob& job);
    // Waits for this renderer's skin job, if one runs.
    void WaitForSkinJob();
    bool SkinImmediate();
    const dynamic_array<std::uint8_t>& GetCpuSkinnedVertices() const { return m_CpuSkinnedVertices; }

    // Bounds. The main-thread form may build the mesh's per-bone boxes; the job form reads
    // them only when already built (WarmBoundsCaches) and reads bones already loaded.
    void UpdateTransformInfo();
    void UpdateTransformInfoInJob();
    void WarmBoundsCaches();
    // The union of the bones' boxes under the matrices; false without a mesh, with bone indices
    // past count or fewer boxes than count.
    bool ComputeBonesBounds(const Matrix4x4f* matrices, std::uint32_t count, MinMaxAABB& out,
                            bool cachedOnly) const;
    // Brings the previous-frame matrix along once per renderer-update frame.
    void AdvanceMotionHistory(std::int32_t frame, const Matrix4x4f& saved);

    // Cloth. A renderer with a cloth is skinned by the cloth step into CPU vertices, which the
    // cloth moves; the renderer then uploads them (SkinnedMeshRendererCloth.cpp).
    void SetCloth(Velta::Cloth* cloth);
    Velta::Cloth* GetCloth() const { return m_Cloth; }
    // The root's pose taken for this frame's cloth step, or null outside it.
    const SkinnedClothRootPose* GetClothRootPose() const;
    // Main thread: this frame's skin for the cloth and the root's pose; false without one.
    bool PrepareClothSkin();
    // The prepared skin run into the CPU vertices and handed to the cloth (any thread).
    void PassSkinToCloth(bool readBackNow);
    // Main thread: the cloth's vertices into the device buffer, the bounds from the cloth.
    void UploadClothVertices();
    // After the mesh changed: skinned at once for the cloth.
    void ReskinForCloth();

    // Animator skinning (SkinnedMeshRendererAnimator.cpp). A renderer without bones whose mesh
    // has bind poses takes its matrices from the skeleton pose of the animator on its game
    // object or its nearest ancestor, when that animator has no transform hierarchy. False
    // when no such animator maps the mesh's bones.
    bool BindAnimator();
    void UnbindAnimator();
    bool HasAnimatorSkinning() const { return m_BoundAnimator != nullptr && !m_SkeletonIndices.empty(); }
    const dynamic_array<std::uint16_t>& GetSkeletonIndices() const { return m_SkeletonIndices; }
    std::uint16_t GetRootSkeletonIndex() const { return m_RootSkeletonIndex; }

    // The player-loop step: skins every visible (or always-updated) renderer.
    static void SkinVisibleRenderers();
    static void InitializeClass();
    static void CleanupClass();

    std::int32_t m_ManagerIndex = -1;

protected:
    ~SkinnedMeshRenderer() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void ComputeTransformInfo(bool inJob);
    void StoreSkinStreamLayout(SkinDeformJob& job) const;
    void ReleaseSkinnedBuffers();
    void ReleaseClothSkin();
    SkinnedClothRootPose TakeClothRootPose() const;
    bool UsesAnimatorSkinning();
    // Schedules the animator job that fills the record's matrices after the animator's
    // evaluation; false when its data cannot be made.
    bool ScheduleAnimatorSkin(SkinDeformJob& job);
    static void OnAnimatorEvent(void* userData, Object* animator, int event);

    // The one buffer-fill entry of this renderer's skin job; the device reads it while the job
    // runs, so it lives with the renderer.
    struct SkinFill
    {
        GeometryBufferFillJob entry;
        GeometryBufferFillOutput output;
        SkinDeformJob* job = nullptr;
    };
    static void RunSkinFill(void* entries, unsigned index);

    std::uint32_t m_GeometryJobFence = 0;
    SkinFill m_SkinFill;
    std::int32_t m_Mesh = 0;
    Mesh* m_CachedMesh = nullptr;
    dynamic_array<PPtr<Transform>> m_Bones;
    std::int32_t m_RootBone = 0;
    std::uint32_t m_BlendShapeCount = 0;
    dynamic_array<float> m_BlendShapeWeights;
    AABB m_AABB = AABB::zero;
    std::int32_t m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    bool m_SkinnedMotionVectors = true;
    bool m_DirtyAABB = true;
    bool m_NeedsSkinning = false;
    SharedGfxBuffer* m_SkinnedBuffer = nullptr;
    SharedGfxBuffer* m_PreviousSkinnedBuffer = nullptr;
    dynamic_array<std::uint8_t> m_CpuSkinnedVertices;
    MeshUserNode m_MeshNode;
    Velta::Cloth* m_Cloth = nullptr;
    SkinDeformJob* m_ClothSkin = nullptr;
    SkinnedClothRootPose m_ClothRootPose;
    bool m_HasClothRootPose = false;
    Object* m_BoundAnimator = nullptr;
    dynamic_array<std::uint16_t> m_SkeletonIndices;
    std::uint16_t m_RootSkeletonIndex = 0;
    JobFence m_AnimatorSkinFence;
};
