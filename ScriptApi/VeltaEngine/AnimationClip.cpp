#include "ScriptApi/VeltaEngine/AnimationClip.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine
{
const Quenix::ClassInfo& Motion::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Motion>("VeltaEngine", "Motion");
    return info;
}

const Quenix::ClassInfo& AnimationClip::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<AnimationClip>("VeltaEngine", "AnimationClip");
    return info;
}
} // namespace VeltaEngine
