#pragma once

#include "Runtime/Meshes/Renderers/SortingGroupManager.h"
#include "Runtime/Objects/Behaviour.h"

#include <cstdint>

// Makes every renderer under its game object sort as one unit among the other renderers, with
// the group's sorting layer and order, while they keep a fixed order among themselves. Groups
// nest; changes mark groups dirty and dirty groups are renumbered once a frame.
struct SortingMembers;

class SortingGroup : public Behaviour
{
public:
    static constexpr std::int32_t kPersistentTypeId = 210;
    static TypeRecord s_TypeRecord;
    static constexpr std::uint32_t kNoIndex = 0xFFFFFu;
    static constexpr int kMaxMembers = 4095;

    SortingGroup(MemLabelIdentifier label, ObjectCreationMode mode);

    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void ResetAfterAdd() override;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;
    void WillDestroy() override;
    // The manager's per-frame rebuild of a dirty group.
    void RunUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    bool IsActive() const;
    std::uint32_t Key() const;
    void MarkDirty();
    void RebuildHierarchy();
    void PropagateGroupIndex();
    // The next free position after numbering the members of group `group`.
    std::uint32_t AssignSortingOrder(std::uint32_t first, std::uint32_t written, std::uint32_t group,
                                     const SortingMembers& members);
    // The first active group on the component's game object or above it.
    static SortingGroup* FindEnclosingActiveGroup(const Velta::Component& component);

    void SetSortingLayerValue(int value);
    void SetSortingOrder(int order);
    int GetSortingOrder() const { return m_SortingOrder; }
    bool IsDirty() const { return m_Dirty; }
    std::uint32_t GetOwnIndex() const { return m_OwnIndex; }
    void SetOwnIndex(std::uint32_t index) { m_OwnIndex = index; }
    std::uint32_t GetParentGroupIndex() const { return m_ParentGroupIndex; }
    std::uint32_t GetOrderInParent() const { return m_OrderInParent; }
    SortingGroupDirtyNode& DirtyNode() { return m_DirtyNode; }
    // Marks the group dirty and queues it when it has a place in the list.
    void MarkDirtyAndQueue();
    void ClearDirty() { m_Dirty = false; }

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~SortingGroup() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    std::int32_t m_SortingLayerID = 0;
    std::int16_t m_SortingLayer = 0;
    std::int16_t m_SortingOrder = 0;
    bool m_Dirty = false;
    std::uint32_t m_ParentGroupIndex = kNoIndex;
    std::uint32_t m_OrderInParent = 0;
    std::uint32_t m_OwnIndex = kNoIndex;
    SortingGroupDirtyNode m_DirtyNode;
};
