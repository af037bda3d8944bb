#pragma once

#include "ScriptApi/VeltaEngine/Collider.h"

namespace VeltaEngine
{
// The script-side handle of a character controller.
class CharacterController : public Collider
{
    QUENIX_CLASS(CharacterController, Collider);

public:
    CharacterController() = default;
};
} // namespace VeltaEngine
