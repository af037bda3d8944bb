#include "ScriptApi/VeltaEngine/Behaviour.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
bool Behaviour::get_enabled()
{
    return InternalCall<"VeltaEngine.Behaviour::get_enabled()", bool(Quenix::Object*)>::Invoke(this);
}

void Behaviour::set_enabled(bool value)
{
    InternalCall<"VeltaEngine.Behaviour::set_enabled(System.Boolean)", void(Quenix::Object*, std::uint8_t)>::Invoke(
        this, value ? 1 : 0);
}

bool Behaviour::get_isActiveAndEnabled()
{
    return InternalCall<"VeltaEngine.Behaviour::get_isActiveAndEnabled()", bool(Quenix::Object*)>::Invoke(this);
}

const Quenix::ClassInfo& Behaviour::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&Behaviour::get_enabled>("get_enabled"),
        DescribeMethod<&Behaviour::set_enabled>("set_enabled"),
        DescribeMethod<&Behaviour::get_isActiveAndEnabled>("get_isActiveAndEnabled"),
    };
    static const ClassInfo info = DescribeClass<Behaviour>("VeltaEngine", "Behaviour", methods);
    return info;
}
} // namespace VeltaEngine
