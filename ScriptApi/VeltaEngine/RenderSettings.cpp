#include "ScriptApi/VeltaEngine/RenderSettings.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
FogMode RenderSettings::get_fogMode()
{
    return static_cast<FogMode>(
        InternalCall<"VeltaEngine.RenderSettings::get_fogMode()", std::int32_t()>::Invoke());
}

float RenderSettings::get_fogDensity()
{
    return InternalCall<"VeltaEngine.RenderSettings::get_fogDensity()", float()>::Invoke();
}

float RenderSettings::get_fogStartDistance()
{
    return InternalCall<"VeltaEngine.RenderSettings::get_fogStartDistance()", float()>::Invoke();
}

float RenderSettings::get_fogEndDistance()
{
    return InternalCall<"VeltaEngine.RenderSettings::get_fogEndDistance()", float()>::Invoke();
}

void RenderSettings::set_ambientSkyColor(const Color& value)
{
    Color local = value;
    InternalCall<"VeltaEngine.RenderSettings::INTERNAL_set_ambientSkyColor(VeltaEngine.Color&)",
                 void(Color*)>::Invoke(&local);
}

void RenderSettings::set_ambientEquatorColor(const Color& value)
{
    Color local = value;
    InternalCall<"VeltaEngine.RenderSettings::INTERNAL_set_ambientEquatorColor(VeltaEngine.Color&)",
                 void(Color*)>::Invoke(&local);
}

void RenderSettings::set_ambientGroundColor(const Color& value)
{
    Color local = value;
    InternalCall<"VeltaEngine.RenderSettings::INTERNAL_set_ambientGroundColor(VeltaEngine.Color&)",
                 void(Color*)>::Invoke(&local);
}

const Quenix::ClassInfo& RenderSettings::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<RenderSettings>("VeltaEngine", "RenderSettings");
    return info;
}
} // namespace VeltaEngine
