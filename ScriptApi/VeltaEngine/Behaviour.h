#pragma once

#include "ScriptApi/VeltaEngine/Component.h"

namespace VeltaEngine
{
// A component with an enabled flag.
class Behaviour : public Component
{
    QUENIX_CLASS(Behaviour, Component);

public:
    Behaviour() = default;

    bool get_enabled();
    void set_enabled(bool value);
    bool get_isActiveAndEnabled();
};
} // namespace VeltaEngine
