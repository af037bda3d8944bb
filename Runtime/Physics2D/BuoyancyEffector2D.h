#pragma once

#include "Runtime/Physics2D/Effector2D.h"

struct b2Vec2;

// A fluid below a horizontal surface: each touching fixture is cut by the surface, the area
// below it displaces fluid and is pushed against gravity, a flow pushes along a global direction
// and linear and angular drag slow the body relative to the fluid.
class BuoyancyEffector2D : public Effector2D
{
public:
    static TypeRecord s_TypeRecord;

    BuoyancyEffector2D(MemLabelIdentifier label, ObjectCreationMode mode);
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void CheckConsistency() override;
    void ApplyEffect(float fixedStep) override;
    bool TracksContacts() const override { return true; }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    float GetSurfaceLevel() const { return m_SurfaceLevel; }
    void SetSurfaceLevel(float level) { m_SurfaceLevel = level; CheckConsistency(); }
    float GetDensity() const { return m_Density; }
    void SetDensity(float density) { m_Density = density; CheckConsistency(); }
    void SetLinearDrag(float drag) { m_LinearDrag = drag; CheckConsistency(); }
    void SetAngularDrag(float drag) { m_AngularDrag = drag; CheckConsistency(); }
    void SetFlowAngle(float degrees) { m_FlowAngle = degrees; CheckConsistency(); }
    void SetFlowMagnitude(float magnitude) { m_FlowMagnitude = magnitude; CheckConsistency(); }
    void SetFlowVariation(float variation) { m_FlowVariation = variation; CheckConsistency(); }
    // The world height of the fluid's surface.
    float SurfaceHeight() const;

protected:
    ~BuoyancyEffector2D() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    EffectorRandom m_Random;
    float m_SurfaceLevel = 0;
    float m_Density = 2;
    float m_LinearDrag = 5;
    float m_AngularDrag = 5;
    float m_FlowAngle = 0;
    float m_FlowMagnitude = 0;
    float m_FlowVariation = 0;
};

class b2Shape;
struct b2Transform;
// The area of the shape below the surface line y = surface, and its world centroid; edges and
// chains have none. `wholeArea` and `wholeCenter` (local) stand for a polygon entirely below.
float SubmergedArea(const b2Shape& shape, const b2Transform& transform, float surface,
                    float wholeArea, const b2Vec2& wholeCenter, b2Vec2& centroid);
