#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Ref.h"
#include "ScriptApi/VeltaEngine/Collider2D.h"
#include "ScriptApi/VeltaEngine/Vector2.h"

#include <cstdint>

namespace VeltaEngine
{
class GameObject;
class Transform;

// One contact point of a 2D collision as the receiver sees it: the normal points from the
// other collider toward the receiver, the relative velocity is the other's less the receiver's.
struct ContactPoint2D
{
    QUENIX_STRUCT(ContactPoint2D);

public:
    Vector2 m_Point;
    Vector2 m_Normal;
    Vector2 m_RelativeVelocity;
    float m_Separation = 0.0f;
    float m_NormalImpulse = 0.0f;
    float m_TangentImpulse = 0.0f;
    std::int32_t m_Collider = 0;
    std::int32_t m_OtherCollider = 0;
    std::int32_t m_Rigidbody = 0;
    std::int32_t m_OtherRigidbody = 0;
    std::int32_t m_Enabled = 0;

    constexpr Vector2 get_point() const { return m_Point; }
    constexpr Vector2 get_normal() const { return m_Normal; }
    constexpr Vector2 get_relativeVelocity() const { return m_RelativeVelocity; }
    constexpr float get_separation() const { return m_Separation; }
    constexpr float get_normalImpulse() const { return m_NormalImpulse; }
    constexpr float get_tangentImpulse() const { return m_TangentImpulse; }
    constexpr bool get_enabled() const { return m_Enabled == 1; }
};
static_assert(sizeof(ContactPoint2D) == 56, "the engine writes contact points in this layout");

// What a 2D collision message gives script code, filled by the 2D physics module: "collider"
// and "rigidbody" are the other party's, "otherCollider" and "otherRigidbody" the receiver's.
class Collision2D : public Quenix::Object
{
    QUENIX_CLASS(Collision2D, Quenix::Object);

public:
    Collision2D() = default;

    std::int32_t m_Collider = 0;
    std::int32_t m_OtherCollider = 0;
    std::int32_t m_Rigidbody = 0;
    std::int32_t m_OtherRigidbody = 0;
    Quenix::Array<ContactPoint2D> m_Contacts;
    Vector2 m_RelativeVelocity;
    std::int32_t m_Enabled = 0;

    Quenix::Ref<Collider2D> get_collider() const;
    Quenix::Ref<Collider2D> get_otherCollider() const;
    Quenix::Ref<Rigidbody2D> get_rigidbody() const;
    Quenix::Ref<Rigidbody2D> get_otherRigidbody() const;
    // The body's transform (or game object) when the body is alive, else the collider's; null
    // for neither raises NullReferenceException.
    Quenix::Ref<Transform> get_transform() const;
    Quenix::Ref<GameObject> get_gameObject() const;
    Quenix::Array<ContactPoint2D> get_contacts() const { return m_Contacts; }
    Vector2 get_relativeVelocity() const { return m_RelativeVelocity; }
    bool get_enabled() const { return m_Enabled == 1; }

    // The record holds references and is never marshalled field by field.
    [[noreturn]] static void MarshalToNative();
    [[noreturn]] static void MarshalFromNative();

private:
    Quenix::Ref<Component> BodyOrCollider() const;
};
} // namespace VeltaEngine
