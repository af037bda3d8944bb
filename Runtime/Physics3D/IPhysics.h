#pragma once

#include "Platform/Quenix/Ref.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Physics3D/RaycastHit.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Collider;
struct Collision;
class GameObject;
class Matrix4x4f;
class Mesh;
class OverlapColliderCallback;
class Rigidbody;

namespace Velta::Kit
{
class KitMeshBase;
struct KitHeightFieldDesc;
}

// A collider's shape in world terms, for systems that draw or export colliders.
struct ColliderShapeDescription
{
    Collider* collider = nullptr;
    std::int32_t kind = -1; // 0 mesh, 1 box, 2 sphere, 3 capsule
    Vector3f position;
    Quaternionf rotation = Quaternionf::identity;
    Vector3f size;
    void* mesh = nullptr;
};

struct RigidbodyState
{
    Vector3f position;
    Quaternionf rotation = Quaternionf::identity;
    Vector3f velocity;
    Vector3f angularVelocity;
};

// What other engine subsystems reach of 3D physics without depending on it.
class IPhysics
{
public:
    virtual ~IPhysics() = default;
    virtual void OverlapBox(const Vector3f& centre, const Vector3f& halfExtents,
                            const Quaternionf& rotation, std::uint32_t layerMask,
                            QueryTriggerInteraction triggers,
                            OverlapColliderCallback& callback) = 0;
    virtual bool DescribeColliderShape(Collider& collider, ColliderShapeDescription& out) = 0;
    // The colliders of the object and its children; without bit 0 of the flags the disabled
    // ones are removed.
    virtual void GetCollidersOfGameObject(GameObject& gameObject, bool includeInactive,
                                          std::uint32_t keepDisabled,
                                          std::vector<Collider*>& out) = 0;
    virtual void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) = 0;
    virtual void GetRigidbodyState(Rigidbody& body, RigidbodyState& out) = 0;
    virtual Vector3f GetRigidbodyVelocity(Rigidbody& body) = 0;
    virtual Vector3f GetGravity() = 0;
    virtual bool IsRigidbodyKinematic(Rigidbody& body) = 0;
    virtual void SetCapsuleHeight(Collider& collider, float height) = 0;
    // Script code's view of a collision record for the receiving side (0 the first party, 1
    // the second); null until the scripting side installs its converter.
    virtual Quenix::Ref<ScriptingObject> ConvertCollisionToScript(const Collision& record,
                                                                  int receiverSide) = 0;
    virtual std::int32_t GetColliderMaterialId(Collider& collider) = 0;
    // The instance id of a mesh collider's mesh; 0 for other colliders.
    virtual std::int32_t GetMeshColliderMeshId(Collider& collider) = 0;
    // A kit mesh cooked from the mesh, its positions transformed by the matrix unless the
    // transform type is 0; null, with the reason logged, when the mesh cannot be cooked.
    virtual Velta::Kit::KitMeshBase* CookMesh(const Mesh& mesh, bool convex, bool inflate,
                                              const Matrix4x4f& matrix,
                                              std::uint32_t transformType, float skinWidth) = 0;
    // The mesh's cooked bytes; empty when it cannot be cooked.
    virtual void CookMeshToBytes(const Mesh& mesh, bool convex, bool inflate,
                                 bool alternatePlatform, dynamic_array<std::uint8_t>& bytes) = 0;
    // Drops the caller's reference to a kit mesh (null does nothing).
    virtual void ReleaseKitObject(Velta::Kit::KitMeshBase* object) = 0;
    // A kit height field of the description; null, with the kit's error, for one it refuses.
    virtual Velta::Kit::KitMeshBase* CreateHeightField(
        const Velta::Kit::KitHeightFieldDesc& description) = 0;
    // Two more entries of the same release, for callers that hold kit objects of their own.
    virtual void ReleaseKitObjectSecond(Velta::Kit::KitMeshBase* object) = 0;
    virtual void ReleaseKitObjectThird(Velta::Kit::KitMeshBase* object) = 0;
    // A kit mesh from cooked bytes; null, with the kit's error, for bytes that make none.
    virtual Velta::Kit::KitMeshBase* CreateKitMeshFromBytes(bool convex, const void* data,
                                                            std::size_t length) = 0;
    virtual void FreeBuffer(void* buffer) = 0;
};
