#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Ref.h"
#include "ScriptApi/VeltaEngine/Collider.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

#include <cstdint>

namespace VeltaEngine
{
class GameObject;
class Rigidbody;
class Transform;

// One contact of a collision as the receiver sees it: the normal points from the other collider
// toward the receiver's.
struct ContactPoint
{
    QUENIX_STRUCT(ContactPoint);

public:
    Vector3 m_Point;
    Vector3 m_Normal;
    std::int32_t m_ThisColliderInstanceID = 0;
    std::int32_t m_OtherColliderInstanceID = 0;
    float m_Separation = 0.0f;

    constexpr Vector3 get_point() const { return m_Point; }
    constexpr Vector3 get_normal() const { return m_Normal; }
    constexpr float get_separation() const { return m_Separation; }
};

// What a 3D collision message gives script code, filled by the physics module: the other
// party's body and collider, the pair's impulse and relative velocity, and the contacts.
class Collision : public Quenix::Object
{
    QUENIX_CLASS(Collision, Quenix::Object);

public:
    Collision() = default;

    Vector3 m_Impulse;
    Vector3 m_RelativeVelocity;
    Quenix::Ref<Rigidbody> m_Rigidbody;
    Quenix::Ref<Collider> m_Collider;
    Quenix::Array<ContactPoint> m_Contacts;

    Vector3 get_relativeVelocity() const { return m_RelativeVelocity; }
    Quenix::Ref<Rigidbody> get_rigidbody() const { return m_Rigidbody; }
    Quenix::Ref<Collider> get_collider() const { return m_Collider; }
    // The body's transform (or game object) when the body is alive, else the collider's; null
    // for neither raises NullReferenceException.
    Quenix::Ref<Transform> get_transform() const;
    Quenix::Ref<GameObject> get_gameObject() const;
    Quenix::Array<ContactPoint> get_contacts() const { return m_Contacts; }
    Vector3 get_impulse() const { return m_Impulse; }
    Vector3 get_pairVelocity() const { return m_RelativeVelocity; }
    Vector3 get_zeroVector() const { return Vector3(); }
    // The body when it is alive, else the collider.
    Quenix::Ref<Component> get_other() const;

    // The record holds references and is never marshalled field by field.
    [[noreturn]] static void MarshalToNative();
    [[noreturn]] static void MarshalFromNative();
};
} // namespace VeltaEngine
