#include "ScriptApi/VeltaEngine/Experimental/Director/AnimationLayerMixerPlayable.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine::Experimental::Director
{
const Quenix::ClassInfo& AnimationLayerMixerPlayable::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<AnimationLayerMixerPlayable>("VeltaEngine.Experimental.Director", "AnimationLayerMixerPlayable");
    return info;
}
} // namespace VeltaEngine::Experimental::Director
