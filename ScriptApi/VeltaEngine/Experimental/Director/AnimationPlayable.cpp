#include "ScriptApi/VeltaEngine/Experimental/Director/AnimationPlayable.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine::Experimental::Director
{
const Quenix::ClassInfo& AnimationPlayable::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeField(&AnimationPlayable::handle, "handle", kFieldPrivate)};
    static const ClassInfo info = DescribeClass<AnimationPlayable>("VeltaEngine.Experimental.Director", "AnimationPlayable", fields);
    return info;
}
} // namespace VeltaEngine::Experimental::Director
