#pragma once

#include "ScriptApi/VeltaEngine/Component.h"
#include "ScriptApi/VeltaEngine/Vector2.h"

#include <cstdint>

namespace VeltaEngine
{
// The script-side handle of a 2D collider.
class Collider2D : public Component
{
    QUENIX_CLASS(Collider2D, Component);

public:
    Collider2D() = default;

    void set_isTrigger(bool value);
    void set_offset(const Vector2& value);
};

class BoxCollider2D : public Collider2D
{
    QUENIX_CLASS(BoxCollider2D, Collider2D);

public:
    BoxCollider2D() = default;

    void set_size(const Vector2& value);
};

enum class RigidbodyType2D : std::int32_t
{
    Dynamic = 0,
    Kinematic = 1,
    Static = 2,
};
QUENIX_ENUM(RigidbodyType2D);

// The script-side handle of a 2D rigid body.
class Rigidbody2D : public Component
{
    QUENIX_CLASS(Rigidbody2D, Component);

public:
    Rigidbody2D() = default;

    void set_bodyType(RigidbodyType2D value);
    // Kinematic, or dynamic whatever the body type was before.
    void set_isKinematic(bool value);
};
} // namespace VeltaEngine
