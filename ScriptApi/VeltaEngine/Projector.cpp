#include "ScriptApi/VeltaEngine/Projector.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
void Projector::set_orthographicSize(float value)
{
    InternalCall<"VeltaEngine.Projector::set_orthographicSize(System.Single)",
                 void(Quenix::Object*, float)>::Invoke(this, value);
}

const Quenix::ClassInfo& Projector::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<Projector>("VeltaEngine", "Projector");
    return info;
}
} // namespace VeltaEngine
