#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Physics2D/Joint2D.h"

class GameObject;
struct b2Vec2;

// The lossy world scale of a game object's transform; (1, 1, 1) without one.
Vector3f JointLossyScale2D(const GameObject* gameObject);

// A joint with an anchor on each body: the own anchor in the own transform's space before its
// world scale, the connected one in the connected transform's (a world position without a
// connected rigidbody), recomputed from the current pose at each creation when asked.
class AnchoredJoint2D : public Joint2D
{
public:
    static TypeRecord s_TypeRecord;

    AnchoredJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void CheckConsistency() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    const Vector2f& GetAnchor() const { return m_Anchor; }
    virtual void SetAnchor(const Vector2f& anchor);
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    virtual void SetConnectedAnchor(const Vector2f& anchor);
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool autoConfigure)
    {
        m_AutoConfigureConnectedAnchor = autoConfigure;
    }

    // The library anchors in each body's frame; with automatic configuration the connected
    // anchor is recomputed from the current pose.
    void CalculateLocalAnchors(b2Vec2& anchorA, b2Vec2& anchorB);

protected:
    ~AnchoredJoint2D() override = default;
    bool m_AutoConfigureConnectedAnchor = true;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    Vector2f m_Anchor;
    Vector2f m_ConnectedAnchor;
};
