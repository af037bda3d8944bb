#pragma once

#include "ScriptApi/VeltaEngine/Behaviour.h"

namespace VeltaEngine
{
// The script-side handle of a projector; only its orthographic size is reachable.
class Projector : public Behaviour
{
    QUENIX_CLASS(Projector, Behaviour);

public:
    Projector() = default;
    void set_orthographicSize(float value);
};
} // namespace VeltaEngine
