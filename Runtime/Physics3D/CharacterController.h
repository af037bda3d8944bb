#pragma once

#include "Runtime/Physics3D/Collider.h"

#include <memory>

struct RootMotionData;

namespace Velta::Kit
{
class KitCapsuleController;
}

// Moves its game object by sweeping a capsule through the scene on request, instead of being
// simulated.
class CharacterController : public Collider
{
public:
    static TypeRecord s_TypeRecord;
    CharacterController(MemLabelIdentifier label, ObjectCreationMode mode);
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void Deactivate(std::int32_t kind) override;
    void WillDestroy() override;
    void SetEnabled(bool enabled) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // Sweeps by the motion and moves the transform; the collision flags (1 sides, 2 above,
    // 4 below). A motion that is not finite moves nothing.
    int Move(const Vector3f& motion);
    int GetCollisionFlags() const { return m_CollisionFlags; }
    bool IsGrounded() const { return (m_CollisionFlags & 4) != 0; }
    void SetStepOffset(float offset);
    void SetSlopeLimit(float degrees);
    static void InitializeClass();
    // The handler of "OnAnimatorMoveBuiltin": moves by the root motion, with gravity as weighted.
    void OnAnimatorMoveBuiltin(RootMotionData& motion);
    // Radius and cylinder length for the transform's scale.
    void GetScaledRadiusAndHeight(float& radius, float& height) const;

protected:
    ~CharacterController() override;
    bool MakeGeometry(const Vector3f& lossyScale, Velta::Kit::KitGeometry& geometry,
                      Vector3f& scaledCenter, Quaternionf& axisRotation) const override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void CreateController();
    void ReleaseController();
    // Sends "OnControllerColliderHit" for each hit of the last move; false when a receiver
    // released the kit controller.
    bool DeliverHits();

    float m_Height = 2;
    float m_Radius = 0.3f;
    float m_SlopeLimit = 45;
    float m_StepOffset = 0.3f;
    float m_SkinWidth = 0.08f;
    float m_MinMoveDistance = 0.001f;
    Vector3f m_Center;
    int m_CollisionFlags = 0;
    // The root motion's vertical speed, gathered from gravity between moves.
    float m_VerticalSpeed = 0;
    std::unique_ptr<Velta::Kit::KitCapsuleController> m_Controller;
};
