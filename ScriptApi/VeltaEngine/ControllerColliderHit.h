#pragma once

#include "Platform/Quenix/Ref.h"
#include "ScriptApi/VeltaEngine/CharacterController.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

#include <cstdint>

namespace VeltaEngine
{
class GameObject;
class Rigidbody;
class Transform;

// What a character controller's move touched, as its game object's scripts receive it.
class ControllerColliderHit : public Quenix::Object
{
    QUENIX_CLASS(ControllerColliderHit, Quenix::Object);

public:
    ControllerColliderHit() = default;

    Quenix::Ref<CharacterController> m_Controller;
    Quenix::Ref<Collider> m_Collider;
    Vector3 m_Point;
    Vector3 m_Normal;
    Vector3 m_MoveDirection;
    float m_MoveLength = 0.0f;
    std::int32_t m_Push = 0;

    Quenix::Ref<CharacterController> get_controller() const { return m_Controller; }
    Quenix::Ref<Collider> get_collider() const { return m_Collider; }
    // The collider's body, game object and transform; a null collider raises
    // NullReferenceException.
    Quenix::Ref<Rigidbody> get_rigidbody() const;
    Quenix::Ref<GameObject> get_gameObject() const;
    Quenix::Ref<Transform> get_transform() const;
    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    Vector3 get_moveDirection() const { return m_MoveDirection; }
    float get_moveLength() const { return m_MoveLength; }
    bool get_push() const { return m_Push != 0; }
    void set_push(bool value) { m_Push = value ? 1 : 0; }

    // The record holds references and is never marshalled field by field.
    [[noreturn]] static void MarshalToNative();
    [[noreturn]] static void MarshalFromNative();
};
} // namespace VeltaEngine
