#pragma once

#include "ScriptApi/VeltaEngine/Behaviour.h"
#include "ScriptApi/VeltaEngine/Color.h"

namespace VeltaEngine
{
// The script-side handle of an engine light: its colour, and the intensity and shadow strength
// setters (the engine clamps both).
class Light : public Behaviour
{
    QUENIX_CLASS(Light, Behaviour);

public:
    Light() = default;

    Color get_color();
    void set_color(const Color& value);
    void set_intensity(float value);
    void set_shadowStrength(float value);
};
} // namespace VeltaEngine
