#pragma once

#include "ScriptApi/VeltaEngine/Component.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

namespace VeltaEngine
{
// The script-side handle of a rigid body.
class Rigidbody : public Component
{
    QUENIX_CLASS(Rigidbody, Component);

public:
    Rigidbody() = default;

    void set_useGravity(bool value);
    void set_isKinematic(bool value);
    void set_position(const Vector3& value);
};
} // namespace VeltaEngine
