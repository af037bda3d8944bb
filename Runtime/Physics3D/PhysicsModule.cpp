#include "Runtime/Physics3D/PhysicsModule.h"

#include "Platform/PhysicsKit/KitHeightField.h"
#include "Platform/PhysicsKit/KitMesh.h"

#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics3D/MeshCollider.h"
#include "Runtime/Physics3D/MeshCooking.h"
#include "Runtime/Physics3D/PhysicMaterial.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PhysicsQueries.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Physics3D/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <new>

using namespace Velta::Kit;

namespace
{
PhysicsModule* g_Module = nullptr;
CollisionScriptConverter g_CollisionScriptConverter = nullptr;

float LargestAbsolute(const Vector3f& v)
{
    return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z)));
}

// The rotation that turns the y axis onto a capsule's axis.
Quaternionf CapsuleAxisTurn(int direction)
{
    const float half = std::sqrt(0.5f);
    if (direction == 0)
        return Quaternionf(0, 0, -half, half);
    if (direction == 2)
        return Quaternionf(half, 0, 0, half);
    return Quaternionf::identity;
}
} // namespace

void PhysicsModule::OverlapBox(const Vector3f& centre, const Vector3f& halfExtents,
                               const Quaternionf& rotation, std::uint32_t layerMask,
                               QueryTriggerInteraction triggers, OverlapColliderCallback& callback)
{
    ::OverlapBox(centre, halfExtents, rotation, layerMask, triggers, callback);
}

bool PhysicsModule::DescribeColliderShape(Collider& collider, ColliderShapeDescription& out)
{
    GameObject* gameObject = collider.GetGameObject();
    const Transform* transform =
        gameObject ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    if (!transform)
        return false;
    const Vector3f scale = transform->LossyWorldScale();
    const Vector3f absolute(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
    out.collider = &collider;
    out.mesh = nullptr;
    out.rotation = transform->WorldRotation();
    if (const auto* meshCollider = dynamic_cast<const MeshCollider*>(&collider))
    {
        Mesh* mesh = meshCollider->GetSharedMesh();
        if (!mesh)
            return false;
        out.kind = 0;
        out.position = transform->WorldPosition();
        out.size = scale;
        out.mesh = mesh;
        return true;
    }
    if (collider.IsDerivedFrom(BoxCollider::s_TypeRecord))
    {
        const auto& box = static_cast<const BoxCollider&>(collider);
        out.kind = 1;
        out.position = transform->TransformPointToWorld(box.GetCenter());
        const Vector3f& size = box.GetSize();
        out.size = Vector3f(std::fabs(size.x) * absolute.x, std::fabs(size.y) * absolute.y,
                            std::fabs(size.z) * absolute.z);
        return true;
    }
    if (collider.IsDerivedFrom(SphereCollider::s_TypeRecord))
    {
        const auto& sphere = static_cast<const SphereCollider&>(collider);
        out.kind = 2;
        out.position = transform->TransformPointToWorld(sphere.GetCenter());
        const float d = 2 * std::fabs(sphere.GetRadius()) * LargestAbsolute(scale);
        out.size = Vector3f(d, d, d);
        return true;
    }
    if (collider.IsDerivedFrom(CapsuleCollider::s_TypeRecord))
    {
        const auto& capsule = static_cast<const CapsuleCollider&>(collider);
        const int direction = std::clamp(capsule.GetDirection(), 0, 2);
        // The radius scales with the larger of the two cross axes, the height with the axis.
        const float along = direction == 0 ? absolute.x : direction == 1 ? absolute.y : absolute.z;
        const float across = direction == 0   ? std::max(absolute.y, absolute.z)
                             : direction == 1 ? std::max(absolute.x, absolute.z)
                                              : std::max(absolute.x, absolute.y);
        const float r = std::fabs(capsule.GetRadius()) * across;
        const float h = std::max(std::fabs(capsule.GetHeight()) * along - 2 * r, 0.0f);
        out.kind = 3;
        out.position = transform->TransformPointToWorld(capsule.GetCenter());
        out.rotation = NormalizeSafe(out.rotation * CapsuleAxisTurn(direction));
        out.size = Vector3f(2 * r, h + 2 * r, 2 * r);
        return true;
    }
    return false;
}

void PhysicsModule::GetCollidersOfGameObject(GameObject& gameObject, bool includeInactive,
                                             std::uint32_t keepDisabled,
                                             std::vector<Collider*>& out)
{
    std::vector<Velta::Component*> found;
    CollectComponentsInChildren(gameObject, includeInactive, Collider::s_TypeRecord, found);
    out.clear();
    for (Velta::Component* component : found)
        out.push_back(static_cast<Collider*>(component));
    if (keepDisabled & 1u)
        return;
    for (std::size_t i = 0; i < out.size();)
    {
        if (out[i]->GetEnabled())
        {
            ++i;
            continue;
        }
        out[i] = out.back();
        out.pop_back();
    }
}

void PhysicsModule::SetRigidbodyState(Rigidbody& body, const RigidbodyState& state)
{
    KitRigidDynamic* actor = body.GetActor();
    if (!actor)
        return;
    KitTransform pose = actor->getGlobalPose();
    pose.p = {state.position.x, state.position.y, state.position.z};
    actor->setGlobalPose(pose, true);
    const Quaternionf q = NormalizeSafe(state.rotation);
    pose.q = {q.x, q.y, q.z, q.w};
    actor->setGlobalPose(pose, true);
    body.SetVelocity(state.velocity);
    actor->setAngularVelocity(
        {state.angularVelocity.x, state.angularVelocity.y, state.angularVelocity.z});
}

void PhysicsModule::GetRigidbodyState(Rigidbody& body, RigidbodyState& out)
{
    const KitRigidDynamic* actor = body.GetActor();
    if (!actor)
        return;
    const KitTransform pose = actor->getGlobalPose();
    out.position = Vector3f(pose.p.x, pose.p.y, pose.p.z);
    out.rotation = Quaternionf(pose.q.x, pose.q.y, pose.q.z, pose.q.w);
    const KitVec3 v = actor->getLinearVelocity();
    const KitVec3 w = actor->getAngularVelocity();
    out.velocity = Vector3f(v.x, v.y, v.z);
    out.angularVelocity = Vector3f(w.x, w.y, w.z);
}

Vector3f PhysicsModule::GetRigidbodyVelocity(Rigidbody& body)
{
    return body.GetVelocity();
}

Vector3f PhysicsModule::GetGravity()
{
    const PhysicsManager* manager = GetPhysicsManagerInstance();
    return manager ? manager->GetGravity() : Vector3f();
}

bool PhysicsModule::IsRigidbodyKinematic(Rigidbody& body)
{
    return body.GetIsKinematic();
}

void PhysicsModule::SetCapsuleHeight(Collider& collider, float height)
{
    if (collider.IsDerivedFrom(CapsuleCollider::s_TypeRecord))
        static_cast<CapsuleCollider&>(collider).SetHeight(height);
}

std::int32_t PhysicsModule::GetColliderMaterialId(Collider& collider)
{
    const PhysicMaterial* material = collider.GetMaterial();
    return material ? material->GetInstanceID() : 0;
}

void PhysicsModule::ReleaseKitObject(Velta::Kit::KitMeshBase* object)
{
    if (object)
        object->release();
}

void PhysicsModule::ReleaseKitObjectSecond(Velta::Kit::KitMeshBase* object)
{
    ReleaseKitObject(object);
}

void PhysicsModule::ReleaseKitObjectThird(Velta::Kit::KitMeshBase* object)
{
    ReleaseKitObject(object);
}

Quenix::Ref<ScriptingObject> PhysicsModule::ConvertCollisionToScript(const Collision& record,
                                                                     int receiverSide)
{
    return g_CollisionScriptConverter ? g_CollisionScriptConverter(record, receiverSide) : nullptr;
}

std::int32_t PhysicsModule::GetMeshColliderMeshId(Collider& collider)
{
    const auto* meshCollider = dynamic_cast<const MeshCollider*>(&collider);
    return meshCollider ? meshCollider->GetSharedMeshId() : 0;
}

Velta::Kit::KitMeshBase* PhysicsModule::CookMesh(const Mesh& mesh, bool convex, bool inflate,
                                                 const Matrix4x4f& matrix,
                                                 std::uint32_t transformType, float skinWidth)
{
    return CookKitMesh(mesh, convex, inflate, matrix, transformType, skinWidth);
}

void PhysicsModule::CookMeshToBytes(const Mesh& mesh, bool convex, bool inflate,
                                    bool alternatePlatform, dynamic_array<std::uint8_t>& bytes)
{
    ::CookMeshToBytes(mesh, convex, inflate, alternatePlatform, bytes);
}

Velta::Kit::KitMeshBase* PhysicsModule::CreateHeightField(
    const Velta::Kit::KitHeightFieldDesc& description)
{
    return Velta::Kit::KitHeightField::create(description);
}

Velta::Kit::KitMeshBase* PhysicsModule::CreateKitMeshFromBytes(bool convex, const void* data,
                                                               std::size_t length)
{
    return Velta::Kit::KitCreateMeshFromBytes(convex, static_cast<const std::uint8_t*>(data),
                                              length);
}

void PhysicsModule::FreeBuffer(void* buffer)
{
    ::operator delete(buffer);
}

void SetCollisionScriptConverter(CollisionScriptConverter converter)
{
    g_CollisionScriptConverter = converter;
}

void InitializePhysicsModuleInterface()
{
    if (g_Module)
        return;
    void* memory = LabelAllocate(sizeof(PhysicsModule), 16, kMemPhysics, 0, __FILE__, __LINE__);
    g_Module = new (memory) PhysicsModule();
    SetIPhysicsInterface(g_Module);
}

void CleanupPhysicsModuleInterface()
{
    if (!g_Module)
        return;
    SetIPhysicsInterface(nullptr);
    g_Module->~PhysicsModule();
    LabelFree(g_Module, kMemPhysics);
    g_Module = nullptr;
}
