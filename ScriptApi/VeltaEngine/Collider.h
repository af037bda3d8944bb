#pragma once

#include "ScriptApi/VeltaEngine/Component.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

namespace VeltaEngine
{
class Rigidbody;

// The script-side handle of a 3D collider.
class Collider : public Component
{
    QUENIX_CLASS(Collider, Component);

public:
    Collider() = default;

    bool get_enabled();
    void set_enabled(bool value);
    // The body the collider moves with, or null.
    Quenix::Ref<Rigidbody> get_attachedRigidbody();
    void set_isTrigger(bool value);
};

class BoxCollider : public Collider
{
    QUENIX_CLASS(BoxCollider, Collider);

public:
    BoxCollider() = default;

    Vector3 get_center();
    void set_center(const Vector3& value);
    void set_size(const Vector3& value);
};
} // namespace VeltaEngine
