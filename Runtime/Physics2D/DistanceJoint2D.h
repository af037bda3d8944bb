#pragma once

#include "Runtime/Physics2D/AnchoredJoint2D.h"

// Keeps the anchors at a fixed distance, or with the maximum-only switch at most that distance
// (a rope), measured from the current pose at creation when asked.
class DistanceJoint2D : public AnchoredJoint2D
{
public:
    static TypeRecord s_TypeRecord;

    DistanceJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void CheckConsistency() override;
    void CreateJoint() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    float GetDistance() const { return m_Distance; }
    void SetDistance(float distance) { m_Distance = distance; CheckConsistency(); }
    void SetMaxDistanceOnly(bool only) { m_MaxDistanceOnly = only; }
    void SetAutoConfigureDistance(bool autoConfigure) { m_AutoConfigureDistance = autoConfigure; }

protected:
    ~DistanceJoint2D() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    float m_Distance = 1;
    bool m_MaxDistanceOnly = false;
    bool m_AutoConfigureDistance = true;
};

// The distance between the two library anchors in world space.
float WorldAnchorDistance(const Joint2D& joint, const b2Vec2& anchorA, const b2Vec2& anchorB);
// The distance a distance or spring joint keeps: measured between the anchors when it configures
// itself and was not created while playing, else the stored one.
float ConfiguredJointDistance(const Joint2D& joint, bool autoConfigure, bool createdWhilePlaying,
                              float stored, const b2Vec2& anchorA, const b2Vec2& anchorB);
// Distances of distance and spring joints are kept within [0.005, 1000000].
float ClampJointDistance(float distance);
