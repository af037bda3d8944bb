#include "ScriptApi/VeltaEngine/Time.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
float Time::get_time()
{
    return InternalCall<"VeltaEngine.Time::get_time()", float()>::Invoke();
}

float Time::get_timeSinceLevelLoad()
{
    return InternalCall<"VeltaEngine.Time::get_timeSinceLevelLoad()", float()>::Invoke();
}

float Time::get_deltaTime()
{
    return InternalCall<"VeltaEngine.Time::get_deltaTime()", float()>::Invoke();
}

float Time::get_unscaledTime()
{
    return InternalCall<"VeltaEngine.Time::get_unscaledTime()", float()>::Invoke();
}

float Time::get_unscaledDeltaTime()
{
    return InternalCall<"VeltaEngine.Time::get_unscaledDeltaTime()", float()>::Invoke();
}

float Time::get_fixedDeltaTime()
{
    return InternalCall<"VeltaEngine.Time::get_fixedDeltaTime()", float()>::Invoke();
}

float Time::get_timeScale()
{
    return InternalCall<"VeltaEngine.Time::get_timeScale()", float()>::Invoke();
}

void Time::set_timeScale(float value)
{
    InternalCall<"VeltaEngine.Time::set_timeScale(System.Single)", void(float)>::Invoke(value);
}

std::int32_t Time::get_frameCount()
{
    return InternalCall<"VeltaEngine.Time::get_frameCount()", std::int32_t()>::Invoke();
}

float Time::get_realtimeSinceStartup()
{
    return InternalCall<"VeltaEngine.Time::get_realtimeSinceStartup()", float()>::Invoke();
}

const Quenix::ClassInfo& Time::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&Time::get_time>("get_time"),
        DescribeMethod<&Time::get_deltaTime>("get_deltaTime"),
        DescribeMethod<&Time::get_timeScale>("get_timeScale"),
        DescribeMethod<&Time::set_timeScale>("set_timeScale"),
        DescribeMethod<&Time::get_frameCount>("get_frameCount"),
        DescribeMethod<&Time::get_realtimeSinceStartup>("get_realtimeSinceStartup"),
    };
    static const ClassInfo info = DescribeClass<Time>("VeltaEngine", "Time", methods);
    return info;
}
} // namespace VeltaEngine
