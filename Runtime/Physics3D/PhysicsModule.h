#pragma once

#include "Runtime/Physics3D/IPhysics.h"

// The module interface of 3D physics, made at engine initialization.
class PhysicsModule final : public IPhysics
{
public:
    void OverlapBox(const Vector3f& centre, const Vector3f& halfExtents,
                    const Quaternionf& rotation, std::uint32_t layerMask,
                    QueryTriggerInteraction triggers, OverlapColliderCallback& callback) override;
    bool DescribeColliderShape(Collider& collider, ColliderShapeDescription& out) override;
    void GetCollidersOfGameObject(GameObject& gameObject, bool includeInactive,
                                  std::uint32_t keepDisabled,
                                  std::vector<Collider*>& out) override;
    void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) override;
    void GetRigidbodyState(Rigidbody& body, RigidbodyState& out) override;
    Vector3f GetRigidbodyVelocity(Rigidbody& body) override;
    Vector3f GetGravity() override;
    bool IsRigidbodyKinematic(Rigidbody& body) override;
    void SetCapsuleHeight(Collider& collider, float height) override;
    Quenix::Ref<ScriptingObject> ConvertCollisionToScript(const Collision& record,
                                                          int receiverSide) override;
    std::int32_t GetColliderMaterialId(Collider& collider) override;
    std::int32_t GetMeshColliderMeshId(Collider& collider) override;
    Velta::Kit::KitMeshBase* CookMesh(const Mesh& mesh, bool convex, bool inflate,
                                      const Matrix4x4f& matrix, std::uint32_t transformType,
                                      float skinWidth) override;
    void CookMeshToBytes(const Mesh& mesh, bool convex, bool inflate, bool alternatePlatform,
                         dynamic_array<std::uint8_t>& bytes) override;
    void ReleaseKitObject(Velta::Kit::KitMeshBase* object) override;
    Velta::Kit::KitMeshBase* CreateHeightField(
        const Velta::Kit::KitHeightFieldDesc& description) override;
    void ReleaseKitObjectSecond(Velta::Kit::KitMeshBase* object) override;
    void ReleaseKitObjectThird(Velta::Kit::KitMeshBase* object) override;
    Velta::Kit::KitMeshBase* CreateKitMeshFromBytes(bool convex, const void* data,
                                                    std::size_t length) override;
    void FreeBuffer(void* buffer) override;
};

// Builds script code's collision object; the scripting side installs it (null removes it).
using CollisionScriptConverter = Quenix::Ref<ScriptingObject> (*)(const Collision& record,
                                                                   int receiverSide);
void SetCollisionScriptConverter(CollisionScriptConverter converter);

// The module's start and shutdown: publish the interface, then withdraw and free it.
void InitializePhysicsModuleInterface();
void CleanupPhysicsModuleInterface();
