#pragma once

#include "Runtime/Physics2D/Effector2D.h"

// A one-way surface: contacts whose normal lies outside half the surface arc of the platform's
// up direction are disabled until they end, so bodies pass through from below and land on top;
// on its sides friction and bounce can be switched off.
class PlatformEffector2D : public Effector2D
{
public:
    static TypeRecord s_TypeRecord;
    static void InitializeClass();
    static void CleanupClass() {}

    PlatformEffector2D(MemLabelIdentifier label, ObjectCreationMode mode);
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void CheckConsistency() override;
    void OnContactBegin(const EffectorContact& record) override;
    void ApplyEffect(float) override {}
    bool TracksContacts() const override { return true; }
    // Ends the tracked contacts so that the pairs meet the current rules again.
    void RefreshContacts() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    void SetUseOneWay(bool use) { m_UseOneWay = use; }
    void SetUseOneWayGrouping(bool use) { m_UseOneWayGrouping = use; }
    void SetUseSideFriction(bool use) { m_UseSideFriction = use; }
    void SetUseSideBounce(bool use) { m_UseSideBounce = use; }
    float GetSurfaceArc() const { return m_SurfaceArc; }
    void SetSurfaceArc(float degrees) { m_SurfaceArc = degrees; CheckConsistency(); }
    float GetSideArc() const { return m_SideArc; }
    void SetSideArc(float degrees) { m_SideArc = degrees; CheckConsistency(); }
    float GetRotationalOffset() const { return m_RotationalOffset; }
    void SetRotationalOffset(float degrees) { m_RotationalOffset = degrees; CheckConsistency(); }

protected:
    ~PlatformEffector2D() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void ApplyOneWay(const EffectorContact& record);
    bool JoinDisabledGroup(const EffectorContact& record);

    bool m_UseOneWay = true;
    bool m_UseOneWayGrouping = false;
    bool m_UseSideFriction = false;
    bool m_UseSideBounce = false;
    float m_SurfaceArc = 180;
    float m_SideArc = 1;
    float m_RotationalOffset = 0;
};
