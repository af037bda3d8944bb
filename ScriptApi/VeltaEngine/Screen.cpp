#include "ScriptApi/VeltaEngine/Screen.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
std::int32_t Screen::get_width()
{
    return InternalCall<"VeltaEngine.Screen::get_width()", std::int32_t()>::Invoke();
}

std::int32_t Screen::get_height()
{
    return InternalCall<"VeltaEngine.Screen::get_height()", std::int32_t()>::Invoke();
}

float Screen::get_dpi()
{
    return InternalCall<"VeltaEngine.Screen::get_dpi()", float()>::Invoke();
}

void Screen::set_autorotateToPortrait(bool value)
{
    InternalCall<"VeltaEngine.Screen::set_autorotateToPortrait(System.Boolean)", void(bool)>::Invoke(value);
}

void Screen::set_autorotateToPortraitUpsideDown(bool value)
{
    InternalCall<"VeltaEngine.Screen::set_autorotateToPortraitUpsideDown(System.Boolean)", void(bool)>::Invoke(
        value);
}

void Screen::set_autorotateToLandscapeLeft(bool value)
{
    InternalCall<"VeltaEngine.Screen::set_autorotateToLandscapeLeft(System.Boolean)", void(bool)>::Invoke(value);
}

void Screen::set_autorotateToLandscapeRight(bool value)
{
    InternalCall<"VeltaEngine.Screen::set_autorotateToLandscapeRight(System.Boolean)", void(bool)>::Invoke(value);
}

void Screen::set_orientation(ScreenOrientation value)
{
    InternalCall<"VeltaEngine.Screen::set_orientation(VeltaEngine.ScreenOrientation)", void(std::int32_t)>::Invoke(
        static_cast<std::int32_t>(value));
}

void Screen::set_sleepTimeout(std::int32_t value)
{
    InternalCall<"VeltaEngine.Screen::set_sleepTimeout(System.Int32)", void(std::int32_t)>::Invoke(value);
}

const Quenix::ClassInfo& Screen::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Screen>("VeltaEngine", "Screen");
    return info;
}
} // namespace VeltaEngine
