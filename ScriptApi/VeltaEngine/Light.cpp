#include "ScriptApi/VeltaEngine/Light.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
using Self = Quenix::Object*;

Color Light::get_color()
{
    return InternalCall<"VeltaEngine.Light::INTERNAL_get_color(VeltaEngine.Color&)", void(Self, Color*)>::Get(this);
}

void Light::set_color(const Color& value)
{
    InternalCall<"VeltaEngine.Light::INTERNAL_set_color(VeltaEngine.Color&)", void(Self, Color*)>::Set(this, value);
}

void Light::set_intensity(float value)
{
    InternalCall<"VeltaEngine.Light::set_intensity(System.Single)", void(Self, float)>::Invoke(this, value);
}

void Light::set_shadowStrength(float value)
{
    InternalCall<"VeltaEngine.Light::set_shadowStrength(System.Single)", void(Self, float)>::Invoke(this, value);
}

const Quenix::ClassInfo& Light::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Light>("VeltaEngine", "Light");
    return info;
}
} // namespace VeltaEngine
