#include "ScriptApi/VeltaEngine/Experimental/Director/AnimationMixerPlayable.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine::Experimental::Director
{
const Quenix::ClassInfo& AnimationMixerPlayable::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<AnimationMixerPlayable>("VeltaEngine.Experimental.Director", "AnimationMixerPlayable");
    return info;
}
} // namespace VeltaEngine::Experimental::Director
