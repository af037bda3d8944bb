#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/Scenes/SceneRootList.h"

#include <cstdint>
#include <string>

class Matrix3x3f;
class Matrix4x4f;
class VeltaScene;
struct TransformHierarchy;

// The position of an object in its tree. The spatial data of the whole tree lives in one
// TransformHierarchy; a Transform is a handle {store, node index} plus the object-level state:
// the parent, the ordered children and the serialized local values, which are authoritative
// only while the transform has no store.
class Transform : public Velta::Component
{
public:
    static TypeRecord s_TypeRecord;

    // Flags of "OnTransformChanged".
    static constexpr std::uint32_t kPositionChanged = 0x01;
    static constexpr std::uint32_t kRotationChanged = 0x02;
    static constexpr std::uint32_t kScaleChanged = 0x08;
    static constexpr std::uint32_t kChangedThroughAncestor = 0x10;
    static constexpr std::uint32_t kCallerFlushFlag = 0x40;
    static constexpr std::uint32_t kParentChanged = 0x80;
    static constexpr std::uint32_t kPlainLoadFlag = 0x100;
    static constexpr std::uint32_t kChildrenChanged = 0x200;
    static constexpr std::uint32_t kPendingFlagsMask = 0x3F;

    enum SetParentMode
    {
        kWorldPositionStays = 1,
        kLocalValuesStay = 2,
    };

    struct HierarchyHandle
    {
        TransformHierarchy* hierarchy;
        std::int32_t index;
    };

    Transform(MemLabelIdentifier label, ObjectCreationMode mode);

    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    // Repairs what a load may have left wrong: non-finite values, an unnormalised rotation,
    // a parent that does not list this transform and damaged child lists.
    void CheckConsistency() override;
    void ResetToDefaults() override;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;
    std::uint32_t TransformChangeInterestMask() const override;
    void ApplyTransformChangeInterest(std::uint32_t mask) override;
    // Nothing here; the rect transform lays out its defaults.
    virtual void InitializeLayoutDefaults() {}

    // The store and node.
    HierarchyHandle HierarchyAndIndex() const { return {m_Hierarchy, m_Index}; }
    TransformHierarchy* GetHierarchy() const { return m_Hierarchy; }
    std::int32_t GetNodeIndex() const { return m_Index; }
    void BindToNode(TransformHierarchy* hierarchy, std::int32_t index)
    {
        m_Hierarchy = hierarchy;
        m_Index = index;
    }
    void EnsureHierarchy();
    void RebuildHierarchy();
    void ReleaseHierarchy();
    void StoreTrsToSerializedFields();
    void ReserveHierarchyCapacity(std::uint32_t extraNodes);
    void ResizeHierarchy(std::uint32_t newCapacity);

    // The object-level tree.
    Transform* GetParent() const { return m_Father; }
    std::size_t GetChildCount() const { return m_Children.size(); }
    Transform* GetChild(std::size_t index) const { return m_Children[index]; }
    std::int32_t LastDescendantIndex() const;
    Transform& Root();
    std::uint32_t Depth() const;
    std::uint32_t CountSubtree() const;
    bool IsChildOf(const Transform& other) const;
    std::string PathFrom(const Transform* ancestor) const;
    Transform* FindChildByPath(const char* path, bool activeOnly);
    // Appends to the child list only; the caller links the child's nodes (cloning does).
    void AppendChildInternal(Transform& child) { m_Children.PushBack(&child); }
    // The position in m_Children, or the size when the child is not listed.
    std::size_t FindChildSlot(const Transform* child) const;

    // Local values, read from the store (or the serialized fields without one).
    Vector3f LocalPosition() const;
    Quaternionf LocalRotation() const;
    Vector3f LocalScale() const;

    // World values, composed along the parent chain on every call.
    Vector3f WorldPosition() const;
    Quaternionf WorldRotation() const;
    void WorldPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    Vector3f LossyWorldScale() const;
    Matrix3x3f WorldRotationAndScale() const;
    Matrix4x4f LocalToWorldMatrix() const;
    void LocalToWorldMatrix(Matrix4x4f& out) const;
    Matrix4x4f WorldToLocalMatrix() const;
    Matrix4x4f LocalToWorldMatrixNoScale() const;
    Matrix4x4f WorldToLocalMatrixNoScale() const;
    Vector3f TransformPointToWorld(const Vector3f& point) const;
    Vector3f TransformVectorToWorld(const Vector3f& vector) const;
    Vector3f TransformDirectionToWorld(const Vector3f& direction) const;
    Vector3f InverseTransformDirectionFromWorld(const Vector3f& direction) const;
    Vector3f InverseTransformPointFromWorld(const Vector3f& point) const;
    std::uint32_t WorldTransformType() const;

    // Writes that notify at once; nothing happens when the stored values compare equal.
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetWorldPosition(const Vector3f& position);
    void SetWorldRotation(const Quaternionf& rotation);
    void SetWorldPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetLocalPositionRotationScale(const Vector3f& position, const Quaternionf& rotation,
                                       const Vector3f& scale);
    void SetLocalEulerAngles(const Vector3f& degrees, int order);
    void MoveLocalPointToWorld(const Vector3f& worldTarget, const Vector3f& localPoint);

    // Deferred writes: pending flags only, sent by FlushPendingChanges.
    void SetLocalPositionDeferred(const Vector3f& position);
    void SetLocalRotationDeferred(const Quaternionf& rotation);
    void SetLocalScaleDeferred(const Vector3f& scale);
    // Silent writes: the systems' bits only; the caller queues the store.
    void SetWorldPositionSilent(const Vector3f& position);
    void SetWorldRotationSilent(const Quaternionf& rotation);
    void SetWorldPositionAndRotationSilent(const Vector3f& position, const Quaternionf& rotation);

    // Change notification.
    bool GetHasChanged() const;
    void SetHasChanged(bool value);
    void MarkChanged(std::uint32_t flags);
    void FlushPendingChanges(std::uint32_t extraFlags = 0);
    void NotifyHierarchyChanged(std::uint32_t flags);
    void SendMessageToSubtree(const EngineMessageId& message, MessageData& data);

    // Re-parenting and sibling order.
    bool SetParent(Transform* newParent, SetParentMode mode);
    void SetSiblingIndex(std::int32_t index, bool notify);
    void DetachForDestroy();

    // The serialized fields, authoritative while there is no store.
    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;

    // Scene membership: a root transform is linked in its scene's root list and knows its
    // scene; a transform with a parent is in no list.
    SceneRootLink& GetSceneRootLink() { return m_SceneRootLink; }
    bool IsInSceneRootList() const { return m_SceneRootLink.IsLinked(); }
    VeltaScene* GetScene() const { return m_Scene; }
    void SetSceneInternal(VeltaScene* scene) { m_Scene = scene; }
    // The scene of this transform when it is a listed root, else that of its root.
    VeltaScene* RootScene();

    // replacement takes replaced's parent link, children, node, scene root link and local
    // values.
    static void HandOverPlace(Transform& replaced, Transform& replacement);

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~Transform() override;

private:
    friend struct TransformHierarchy;

    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void RepairChildList();
    // Loaded links are not trusted: breaks a parent chain that comes back to itself, lists
    // every ancestor in its parent's children and repairs the child lists of the whole tree,
    // so that the links form a tree again. Returns the root.
    Transform& RepairLoadedTree();
    void DetachFromFatherLink();

    struct FillState;
    void FillNewHierarchy(FillState& state);
    void FillNode(FillState& state, std::int32_t parentIndex);
    void SetWorldPositionInternal(const Vector3f& position, bool notify);
    void SetWorldRotationInternal(const Quaternionf& rotation, bool notify);
    bool SetWorldPositionAndRotationInternal(const Vector3f& position, const Quaternionf& rotation,
                                             bool notify);
    void Notify(std::uint32_t systemsMask, std::uint32_t flags);
    void RecordDeferred(std::uint32_t systemsMask, std::uint32_t pendingFlag);
    void MoveSubtreeToParent(Transform* oldParent, Transform* newParent, std::int32_t insertAfter,
                             std::uint32_t& hierarchyKinds);
    void RemoveFromParentList();
    void JoinSceneAsRoot(VeltaScene* preferred);

    // The store, built on first use.
    TransformHierarchy& Store() const;

    TransformHierarchy* m_Hierarchy;
    std::int32_t m_Index;
    dynamic_array<Transform*> m_Children;
    Transform* m_Father;
    SceneRootLink m_SceneRootLink;
    VeltaScene* m_Scene;
};

// Looks among the active game objects; a leading "/" asks for a root.
Transform* FindGameObjectByPath(const char* path);
