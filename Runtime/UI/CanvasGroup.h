#pragma once

#include "Runtime/Objects/Behaviour.h"

#include <cstdint>

class Transform;

namespace UI
{
class Canvas;

// Fades a whole subtree of UI elements: its alpha multiplies into every canvas renderer below
// it and into nested canvases. A group that ignores parent groups cuts the product off at its
// level. The two flags are read by the script side only.
class CanvasGroup : public Behaviour
{
public:
    static TypeRecord s_TypeRecord;

    CanvasGroup(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    float GetAlpha() const { return m_Alpha; }
    void SetAlpha(float value);
    bool GetInteractable() const { return m_Interactable; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    // Tells every renderer below that its group alpha changed.
    void NotifyChanged();

    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;

    static void InitializeClass();
    static void CleanupClass() {}

protected:
    ~CanvasGroup() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
};

// The product of the enabled groups from `from` up to (not including) `stop`, times
// `inherited` unless a group ignoring its parents ends the walk.
float ComputeGroupAlpha(const Transform* from, const Transform* stop, float inherited);
float InheritedAlpha(const Canvas& canvas);
} // namespace UI
