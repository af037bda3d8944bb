#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/ComponentPair.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/GameObjectActiveLists.h"
#include "Runtime/Objects/ObjectsFwd.h"
#include "Runtime/Web/ConstantString.h"

#include <cstdint>

struct ScriptingSystemType;

// The entity of a scene: an ordered list of components (the first one its transform), a
// layer, a tag, a name and an active flag. It answers component queries by class, delivers
// engine messages to its components and runs the activation and deactivation of itself and
// of its children.
class GameObject : public EditorExtension
{
public:
    static TypeRecord s_TypeRecord;

    static constexpr std::uint32_t kMaxLayer = 31;
    static constexpr std::uint8_t kActiveStateUnknown = 255;

    // Bits of the activation state.
    static constexpr std::uint32_t kActivating = 0x1;
    static constexpr std::uint32_t kActivatingComponents = 0x2;
    static constexpr std::uint32_t kDeactivating = 0x4;
    static constexpr std::uint32_t kDeactivatingComponents = 0x8;
    static constexpr std::uint32_t kBeingDestroyed = 0x10;
    static constexpr std::uint32_t kActivationInProgressMask = 0xF;

    GameObject(MemLabelIdentifier label, ObjectCreationMode mode);

    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    void SetHideFlags(std::uint32_t flags) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // Queries. They compare the stored type indices only.
    Velta::Component* QueryComponentOfType(const TypeRecord& record) const;
    Velta::Component* QueryComponentExactType(const TypeRecord& record) const;
    // Null while no transform class is registered.
    Velta::Component* QueryTransform() const;
    int GetComponentIndex(const Velta::Component* component) const;
    std::size_t GetComponentCount() const { return m_Components.size(); }
    const ComponentPair& GetComponentPairAt(std::size_t index) const { return m_Components[index]; }
    Velta::Component& GetComponentAt(std::size_t index) const
    {
        return *m_Components[index].component;
    }
    template <class T>
    T* QueryComponent() const
    {
        return static_cast<T*>(QueryComponentOfType(T::s_TypeRecord));
    }

    bool IsActive() const { return m_IsActive != 0; }
    bool IsActiveInHierarchy() const;
    bool IsSelfAndParentsActive() const;

    // The component list primitives of adding, removing and building.
    void AddComponentPair(Velta::Component& component);
    void InsertComponentPairAtFront(Velta::Component& component);
    void AppendComponentPairRaw(Velta::Component& component);
    void FinishAddComponent(Velta::Component& component);
    void RemoveComponentAt(std::size_t index);
    void ReplaceTransformComponent(Velta::Component& newTransform);
    bool EnsureSingleTransform(bool keepLaterAlways, bool fixPersistent);

    std::uint32_t GetLayer() const { return m_Layer; }
    void SetLayer(std::uint32_t layer);
    std::uint16_t GetTagId() const { return m_Tag; }
    void SetTagId(std::uint16_t tag);
    void CopyLayerTagActiveAndName(const GameObject& source);

    void SetActive(bool active);
    void Activate();
    void Deactivate(std::int32_t kind);
    void ActivateAwakeRecursively(std::int32_t kind);
    void RefreshActivation();
    void WillDestroyComponents();
    std::uint32_t GetActivationState() const { return m_ActivationState; }
    bool IsActivating() const { return (m_ActivationState & kActivationInProgressMask) != 0; }
    bool IsDestroying() const { return (m_ActivationState & kBeingDestroyed) != 0; }

    void UpdateActiveListMembership();
    void UpdateTransformChangeInterest();
    std::uint32_t GetTransformChangeInterest() const { return m_TransformChangeInterest; }
    bool IsInActiveList() const { return m_ActiveListNode.IsLinked(); }

    void MarkDependencies(GarbageCollectorMarkingState& collector) const;

    // One bit test per component.
    void SendMessageToComponents(const EngineMessageId& message, MessageData& data);
    bool WillHandleMessage(const EngineMessageId& message);

    // The script-side add-component call: resolves the script type to an engine class and adds
    // a component of it under the rules; null after logging why it could not.
    static Velta::Component* AddComponentOfType(GameObject& gameObject,
                                                const ScriptingSystemType* type);

    // The class hooks: the active lists live from the initialise to the clean-up hook.
    static void InitializeClass();
    static void CleanupClass();

protected:
    ~GameObject() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    template <class TransferFunction>
    void TransferComponentList(TransferFunction& transfer);
    void ActivateAwakeRecursivelyInternal(std::int32_t kind, AwakeFromLoadQueue& queue);
    // The active state from this object's flag and its parent's state, cached.
    bool ComputeActiveInHierarchy(Velta::Component* transform) const;
    void RemoveDuplicateComponents();
    void RemoveUnloadableComponents();
    void RefreshComponentTypeIndices();
    void RepairComponentBackReferences();
    void RemoveSurplusTransform(std::size_t keptIndex, std::size_t removedIndex);
    void MoveComponentPair(std::size_t from, std::size_t to);
    void ErasePairAt(std::size_t index);
    void InsertPairAt(std::size_t index, const ComponentPair& pair);

    dynamic_array<ComponentPair> m_Components;
    std::uint32_t m_Layer;
    std::uint16_t m_Tag;
    std::uint8_t m_IsActive;
    mutable std::uint8_t m_IsActiveCached;
    std::uint32_t m_ActivationState;
    std::uint32_t m_TransformChangeInterest;
    ConstantString m_Name;
    GameObjectListNode m_ActiveListNode;
};
