#pragma once

#include "ScriptApi/VeltaEngine/Color.h"
#include "Platform/Quenix/Object.h"

#include <cstdint>

namespace VeltaEngine
{
enum class FogMode : std::int32_t
{
    Linear = 1,
    Exponential = 2,
    ExponentialSquared = 3,
};

// The active scene's render settings: its fog to read and its three ambient colours to set.
class RenderSettings : public Quenix::Object
{
    QUENIX_CLASS(RenderSettings, Quenix::Object);

public:
    static FogMode get_fogMode();
    static float get_fogDensity();
    static float get_fogStartDistance();
    static float get_fogEndDistance();
    static void set_ambientSkyColor(const Color& value);
    static void set_ambientEquatorColor(const Color& value);
    static void set_ambientGroundColor(const Color& value);
};
} // namespace VeltaEngine
