#pragma once

#include "Runtime/Objects/Component.h"

#include <cstdint>

// A component that can be switched on and off and that, while it is on and its game object is
// active in the hierarchy, takes part in the update passes of the managers its class joins.
class Behaviour : public Velta::Component
{
public:
    static TypeRecord s_TypeRecord;

    Behaviour(MemLabelIdentifier label, ObjectCreationMode mode);

    void ActivateAfterLoad(std::int32_t awakeMode) override;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    void Deactivate(std::int32_t kind) override;
    bool SupportsEnabled() const override { return true; }
    bool GetEnabled() const override { return m_Enabled != 0; }
    void SetEnabled(bool enabled) override;

    // The passes and the joining of managers, in their slot order.
    virtual void RunUpdate() {}
    virtual void RunFixedUpdate() {}
    virtual void RunLateUpdate() {}
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

    // Joins the managers when enabled and active in the hierarchy, leaves them otherwise.
    void UpdateEnabledState(bool activeInHierarchy);
    bool IsAddedToManager() const { return m_IsAdded; }

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~Behaviour() override = default;

private:
    template <class TransferFunction>
    void TransferEnabled(TransferFunction& transfer);

    std::uint8_t m_Enabled;
    bool m_IsAdded;
};
