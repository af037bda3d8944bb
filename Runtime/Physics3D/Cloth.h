#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourListNode.h"
#include "Runtime/Objects/PPtr.h"

#include <cfloat>
#include <cstdint>

class CapsuleCollider;
class Mesh;
class SkinnedMeshRenderer;
struct SkinnedClothRootPose;
class SphereCollider;
class Transform;

namespace Velta::Kit
{
class KitCloth;
}

namespace Velta
{
// How far a particle may move from its skinned place, and how far behind the skinned surface.
struct ClothConstrainCoefficients
{
    float maxDistance = FLT_MAX;
    float collisionSphereDistance = FLT_MAX;

    static const char* TypeName() { return "ClothConstrainCoefficients"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxDistance, "maxDistance");
        transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
    }
};

// Two spheres the cloth collides with; both given, the capsule between them too.
struct ClothSpherePair
{
    PPtr<SphereCollider> first;
    PPtr<SphereCollider> second;

    static const char* TypeName() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

struct CapsuleColliderReference
{
    PPtr<CapsuleCollider> collider;

    static const char* TypeName() { return "PPtr<CapsuleCollider>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(collider, "data");
    }
};

// Simulates a skinned mesh as cloth: every welded vertex is a particle; particles with a
// maximum distance of 0 or less stay on the skinned mesh, the others are held within their
// distance of it and kept out from behind it. Cloths collide only with their chosen sphere and
// capsule colliders, in a kit scene of their own.
class Cloth : public Behaviour
{
public:
    static TypeRecord s_TypeRecord;

    Cloth(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void ResetToDefaults() override;
    void WillDestroy() override;
    void SetEnabled(bool enabled) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;
    void RunLateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The cloth of the game object's skinned mesh; the renderer learns that this is its cloth.
    void Create();
    // The cloth of a mesh whose vertices the root transform places in the world, without a
    // renderer; false, with the reason logged, when no cloth can be made of it.
    bool CreateFromMesh(Mesh& mesh, Transform& root);
    // Whether the renderer's mesh is still the one this cloth was made of.
    bool FitsMeshOf(SkinnedMeshRenderer& renderer);
    void Release();
    void ApplySettings();
    void SetupCollisionShapes();
    void UpdateCollisionSpheres();
    // After skinning: the skinned vertices (position first, stride bytes apart) and normals (or
    // null) become the motion and separation constraints.
    void SetSkinnedConstraints(float* vertices, float* normals, int stride);
    // The simulated particles written into the last skinned buffers.
    void ReadBackParticles();
    void SetSleeping(bool sleeping);

    Velta::Kit::KitCloth* GetKitCloth() const { return m_KitCloth; }
    std::uint32_t GetParticleCount() const { return m_ParticleCount; }
    const dynamic_array<Vector3f>& GetParticlePositions() const { return m_Positions; }
    bool HasFixedParticles() const { return m_HasFixedParticles; }
    // The kit cloth's world bounds after creation and after every read-back.
    const AABB& GetWorldBounds() const { return m_WorldBounds; }
    SkinnedMeshRenderer* GetRenderer() const { return m_Renderer; }
    // The renderer goes away or drops its cloth.
    void ForgetRenderer(const SkinnedMeshRenderer& renderer)
    {
        if (m_Renderer == &renderer)
            m_Renderer = nullptr;
    }
    float GetBlendWeight() const { return m_BlendWeight; }

    float m_StretchingStiffness = 1;
    float m_BendingStiffness = 0;
    bool m_UseTethers = true;
    bool m_UseGravity = true;
    float m_Damping = 0;
    Vector3f m_ExternalAcceleration;
    Vector3f m_RandomAcceleration;
    float m_WorldVelocityScale = 0.5f;
    float m_WorldAccelerationScale = 1;
    float m_Friction = 0.5f;
    float m_CollisionMassScale = 0;
    bool m_UseContinuousCollision = true;
    bool m_UseVirtualParticles = true;
    float m_SolverFrequency = 120;
    float m_SleepThreshold = 0.1f;
    dynamic_array<ClothConstrainCoefficients> m_Coefficients;
    dynamic_array<CapsuleColliderReference> m_CapsuleColliders;
    dynamic_array<ClothSpherePair> m_SphereColliders;

protected:
    ~Cloth() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    // The renderer's root, else the game object's transform.
    Transform* RootTransform() const;
    // The root's pose: the one the renderer took for this frame's step, else the transform's.
    bool GetRootPose(SkinnedClothRootPose& pose) const;
    bool BuildFromMesh(Mesh& mesh, Transform& root);
    void UpdateWorldBounds();
    void RemoveDegenerateTriangles();
    bool BuildKitCloth(Transform& root);
    float NextRandom();

    Velta::Kit::KitCloth* m_KitCloth = nullptr;
    SkinnedMeshRenderer* m_Renderer = nullptr;
    AABB m_WorldBounds = AABB::zero;
    std::int32_t m_SourceMesh = 0;
    std::uint32_t m_ParticleCount = 0;
    std::uint32_t m_SourceVertexCount = 0;
    dynamic_array<Vector3f> m_Positions;
    dynamic_array<std::uint16_t> m_Indices;
    dynamic_array<std::uint16_t> m_Remap;
    dynamic_array<Vector3f> m_Normals;
    dynamic_array<std::int32_t> m_UniqueSpheres;
    dynamic_array<std::uint32_t> m_CapsulePairs; // two sphere indices each
    float* m_SkinnedVertices = nullptr;
    float* m_SkinnedNormals = nullptr;
    int m_SkinnedStride = 0;
    float m_BlendWeight = 0;
    float m_BlendTarget = 1;
    float m_BlendTime = 0.1f;
    int m_SleepCounter = 0;
    bool m_ForcedSleep = false;
    bool m_WakeRequest = false;
    bool m_ResetRequest = true;
    bool m_HasFixedParticles = false;
    Vector3f m_LastRootPosition;
    std::uint32_t m_Random[4] = {1, 0x6C078966u, 0x714ACB3Fu, 0xDBFFE6DCu};
    BehaviourListNode m_LateUpdateNode;
};

// Each position's normal: the normalised sum of the face normals of its triangles, or zero.
void ComputeVertexNormals(const dynamic_array<Vector3f>& positions,
                          const dynamic_array<std::uint16_t>& indices,
                          dynamic_array<Vector3f>& normals);
} // namespace Velta
